#include "kiv/util/StringFilter.h"

#include "kiv/odbg/Log.h"
#include "kiv/txt/utf8/StrFnc.h"

namespace kiv::util {

namespace {

// The common case of a plain ASCII name, where the Unicode mapping is A-Z to
// a-z: false when text holds any other byte or a zero.
bool to_lower_ascii(char *out, std::string_view text) {
  // One branch-free pass that the compiler can vectorise.
  unsigned bad = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    bad |= (b & 0x80u) | static_cast<unsigned>(b == 0);
    out[i] = static_cast<char>(b + (static_cast<unsigned char>(b - 'A') < 26 ? 'a' - 'A' : 0));
  }
  return bad == 0;
}

} // namespace

std::unique_ptr<StringFilter::Element> StringFilter::ElementString::do_copy() const {
  return std::make_unique<ElementString>(*this);
}

bool StringFilter::ElementString::do_match(std::string_view text, std::size_t &pos, bool &wild_pending) const {
  if (wild_pending) {
    const std::size_t found = text.find(_str, pos);
    if (found == std::string_view::npos) {
      return false;
    }
    pos = found + _str.size();
    wild_pending = false;
    return true;
  }
  if (text.compare(pos, _str.size(), _str) != 0) {
    return false;
  }
  pos += _str.size();
  return true;
}

void StringFilter::ElementString::do_append_debug(std::string &out) const {
  out += _str;
}

std::unique_ptr<StringFilter::Element> StringFilter::ElementWildCard::do_copy() const {
  return std::make_unique<ElementWildCard>(*this);
}

bool StringFilter::ElementWildCard::do_match(std::string_view, std::size_t &, bool &wild_pending) const {
  wild_pending = true;
  return true;
}

void StringFilter::ElementWildCard::do_append_debug(std::string &out) const {
  out += '*';
}

StringFilter::StringFilter(const StringFilter &other) : _lower_case_flag(other._lower_case_flag) {
  _elem_ptr_list.reserve(other._elem_ptr_list.size());
  for (const auto &elem : other._elem_ptr_list) {
    _elem_ptr_list.push_back(elem->copy());
  }
}

StringFilter &StringFilter::operator=(const StringFilter &other) {
  if (this != &other) {
    // Copy first: a throwing element copy leaves this filter as it was.
    StringFilter tmp(other);
    *this = std::move(tmp);
  }
  return *this;
}

void StringFilter::push_back(const std::string &text) {
  _elem_ptr_list.push_back(std::make_unique<ElementString>(text));
}

void StringFilter::push_back_wild_card() {
  _elem_ptr_list.push_back(std::make_unique<ElementWildCard>());
}

void StringFilter::clear() {
  _elem_ptr_list.clear();
  _lower_case_flag = false;
}

bool StringFilter::operator()(const std::string &text) const {
  if (_elem_ptr_list.empty()) {
    return true;
  }
  if (!_lower_case_flag) {
    return match(text);
  }
  // File names fit on the stack; scanning many of them then allocates nothing.
  char buf[256];
  if (text.size() <= sizeof(buf) && to_lower_ascii(buf, text)) {
    return match(std::string_view(buf, text.size()));
  }
  std::string lower;
  if (kiv::txt::utf8::conv_to_lower_case(lower, text.c_str(), text.size()) != 0) {
    // The converted start of the text is matched as it is.
    KIV_LOG_ERR("operator()(): Lower case conversion failed. Error ignored.");
  }
  return match(lower);
}

bool StringFilter::match(std::string_view text) const {
  std::size_t pos = 0;
  bool wild_pending = false;
  for (const auto &elem : _elem_ptr_list) {
    if (!elem->match(text, pos, wild_pending)) {
      return false;
    }
  }
  return wild_pending || pos == text.size();
}

std::string StringFilter::to_debug_string() const {
  std::string out;
  for (const auto &elem : _elem_ptr_list) {
    elem->append_debug(out);
  }
  return out;
}

} // namespace kiv::util
