#include "basic/ConfKey.h"

#include <ostream>
#include <stdexcept>

namespace basic {

std::string ConfKeyStreamInterface::Context::get_indent_string() const {
  return std::string(static_cast<std::size_t>(std::max(_indent_level, 0)) * 3, ' ');
}

int ConfKeyStreamInterface::write_to_string(std::string &text) const {
  Context context;
  return do_write_to_string(text, context);
}

int ConfKeyStreamInterface::write_to_string(std::string &text, Context &context) const {
  return do_write_to_string(text, context);
}

bool ConfKeyStreamInterface::needs_quotes(const std::string &text) {
  if (text.empty()) {
    return true;
  }
  return text.find_first_of(" \t\n\r\b\v,={}\"") != std::string::npos || text.find("//") != std::string::npos;
}

void ConfKeyStreamInterface::write_string_to_string(std::string &text, const std::string &str) {
  if (!needs_quotes(str)) {
    text += str;
    return;
  }
  text += '"';
  for (const char c : str) {
    if (c == '"') {
      text += '"';
    }
    text += c;
  }
  text += '"';
}

ConfKeyInterface::ConfKeyInterface(const std::string &name) : _name(name) { check_name_throw(name); }

void ConfKeyInterface::set_name(const std::string &name) {
  check_name_throw(name);
  _name = name;
}

void ConfKeyInterface::set_comment(const std::string &comment) { _comment = check_and_correct_comment(comment); }

bool ConfKeyInterface::check_name(const std::string &name) { return name.find_first_of("/\\") == std::string::npos; }

std::string ConfKeyInterface::mangle_name(const std::string &name) {
  std::string out = name;
  for (char &c : out) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) {
      c = '_';
    }
  }
  return out;
}

void ConfKeyInterface::check_name_throw(const std::string &name) {
  if (!check_name(name)) {
    throw std::runtime_error("basic::ConfKeyInterface::check_name_throw() : Invalid name.");
  }
}

std::string ConfKeyInterface::check_and_correct_comment(const std::string &comment) {
  std::string out = comment;
  for (char &c : out) {
    if (c == '\n') {
      c = ' ';
    }
  }
  return out;
}

int ConfKeyInterface::do_write_to_string(std::string &text, Context &context) const {
  if (_name.empty()) {
    throw std::runtime_error("basic::ConfKeyInterface::do_write_to_string() : Key can't be anonymous.");
  }
  return do_cki_write_to_string(text, context);
}

std::ostream &operator<<(std::ostream &os, const ConfKeyInterface &key) {
  std::string text;
  key.write_to_string(text);
  return os << text;
}

} // namespace basic
