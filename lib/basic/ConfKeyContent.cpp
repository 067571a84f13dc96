#include "basic/ConfKeyContent.h"

namespace basic {

int ConfKeyContentString::do_write_to_string(std::string &text, Context & /*context*/) const {
  write_string_to_string(text, _text);
  return 0;
}

std::unique_ptr<ConfKeyContentInterface> ConfKeyContentString::do_clone() const {
  return std::make_unique<ConfKeyContentString>(*this);
}

ConfKeyContentMulti::ConfKeyContentMulti(const ConfKeyContentMulti &other) : ConfKeyContentInterface(other) {
  _content_arr.reserve(other._content_arr.size());
  for (const auto &content_ptr : other._content_arr) {
    _content_arr.push_back(content_ptr->clone());
  }
}

ConfKeyContentMulti &ConfKeyContentMulti::operator=(const ConfKeyContentMulti &other) {
  if (this != &other) {
    ConfKeyContentMulti copy(other);
    _content_arr.swap(copy._content_arr);
  }
  return *this;
}

void ConfKeyContentMulti::set_content(int index, const ConfKeyContentInterface &content) {
  _content_arr[static_cast<std::size_t>(index)] = content.clone();
}

void ConfKeyContentMulti::push_back(const ConfKeyContentInterface &content) {
  _content_arr.push_back(content.clone());
}

void ConfKeyContentMulti::push_back(std::unique_ptr<ConfKeyContentInterface> content_ptr) {
  _content_arr.push_back(std::move(content_ptr));
}

void ConfKeyContentMulti::remove(int index) {
  _content_arr.erase(_content_arr.begin() + index);
}

int ConfKeyContentMulti::do_write_to_string(std::string &text, Context &context) const {
  if (get_nbr_contents() < MULTILINE_THRESHOLD) {
    text += "{ ";
    for (const auto &content_ptr : _content_arr) {
      const int ret = content_ptr->write_to_string(text, context);
      if (ret != 0) {
        return ret;
      }
      text += ' ';
    }
    text += '}';
    return 0;
  }
  text += "{\n";
  context.inc_indent_level();
  for (const auto &content_ptr : _content_arr) {
    text += context.get_indent_string();
    const int ret = content_ptr->write_to_string(text, context);
    if (ret != 0) {
      context.dec_indent_level();
      return ret;
    }
    text += '\n';
  }
  context.dec_indent_level();
  text += context.get_indent_string();
  text += '}';
  return 0;
}

std::unique_ptr<ConfKeyContentInterface> ConfKeyContentMulti::do_clone() const {
  return std::make_unique<ConfKeyContentMulti>(*this);
}

} // namespace basic
