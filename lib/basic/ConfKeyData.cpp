#include "basic/ConfKeyData.h"

namespace basic {

ConfKeyData::ConfKeyData() : _content_ptr(std::make_unique<ConfKeyContentString>()) {}

ConfKeyData::ConfKeyData(const ConfKeyData &other)
    : ConfKeyInterface(other), _content_ptr(other._content_ptr->clone()) {}

ConfKeyData &ConfKeyData::operator=(const ConfKeyData &other) {
  if (this != &other) {
    ConfKeyInterface::operator=(other);
    _content_ptr = other._content_ptr->clone();
  }
  return *this;
}

ConfKeyData::ConfKeyData(const std::string &name)
    : ConfKeyInterface(name), _content_ptr(std::make_unique<ConfKeyContentString>()) {}

ConfKeyData::ConfKeyData(const std::string &name, const std::string &text)
    : ConfKeyInterface(name), _content_ptr(std::make_unique<ConfKeyContentString>(text)) {}

ConfKeyData::ConfKeyData(const std::string &name, const ConfKeyContentInterface &content)
    : ConfKeyInterface(name), _content_ptr(content.clone()) {}

void ConfKeyData::set_content(std::unique_ptr<ConfKeyContentInterface> content_ptr) {
  if (content_ptr != nullptr) {
    _content_ptr = std::move(content_ptr);
  }
}

std::unique_ptr<ConfKeyInterface> ConfKeyData::do_clone() const { return std::make_unique<ConfKeyData>(*this); }

int ConfKeyData::do_cki_write_to_string(std::string &text, Context &context) const {
  text += context.get_indent_string();
  write_string_to_string(text, get_name());
  text += " = ";
  const int ret = _content_ptr->write_to_string(text, context);
  if (ret == 0 && !get_comment().empty()) {
    text += "\t// ";
    text += get_comment();
  }
  return ret;
}

} // namespace basic
