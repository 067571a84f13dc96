#include "kiv/net/CurlEasyFormSection.h"

namespace kiv::net {

void CurlEasy::FormSection::push(Type type, const std::string &str, const std::uint8_t *data_ptr, std::size_t len) {
  Element elt{type, str, {}};
  if (data_ptr != nullptr) {
    elt._data.assign(data_ptr, data_ptr + len);
  }
  _element_arr.push_back(std::move(elt));
}

void CurlEasy::FormSection::push_name(const std::string &name) { push(Type_NAME, name); }

void CurlEasy::FormSection::push_content(const std::uint8_t *data_ptr, std::size_t len) {
  push(Type_CONTENT_DATA, std::string(), data_ptr, len);
}

void CurlEasy::FormSection::push_content(const std::string &text) {
  push(Type_CONTENT_DATA, std::string(), reinterpret_cast<const std::uint8_t *>(text.data()), text.size());
}

void CurlEasy::FormSection::push_content_from_file_path(const std::string &path) { push(Type_CONTENT_FILE, path); }

void CurlEasy::FormSection::push_file_part(const std::string &path, const std::string &content_type,
                                           const std::string &file_name) {
  push(Type_FILE_PART_FILE, path);
  if (!content_type.empty()) {
    push(Type_FILE_PART_TYPE, content_type);
  }
  if (!file_name.empty()) {
    push(Type_FILE_PART_NAME, file_name);
  }
}

void CurlEasy::FormSection::push_buffer_part(const std::uint8_t *data_ptr, std::size_t len,
                                             const std::string &file_name) {
  push(Type_BUF_PART_NAME, file_name);
  push(Type_BUF_PART_DATA, std::string(), data_ptr, len);
}

void CurlEasy::FormSection::push_content_header(const StringList &lines) {
  _content_header.insert(_content_header.end(), lines.begin(), lines.end());
}

} // namespace kiv::net
