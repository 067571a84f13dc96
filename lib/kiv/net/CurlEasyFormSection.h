#pragma once

#include "kiv/net/CurlEasy.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kiv::net {

// One part of a multipart form post, as a list of elements in push order.
// The transfer copies the sections it is given (CurlEasy::set_post_multipart).
class CurlEasy::FormSection {
public:
  enum Type {
    Type_NAME = 0,           // the part's field name
    Type_CONTENT_DATA = 1,   // inline content bytes
    Type_CONTENT_FILE = 2,   // content read from a file, sent as plain content
    Type_FILE_PART_FILE = 3, // a file to upload
    Type_FILE_PART_TYPE = 4, // the content type of that file
    Type_FILE_PART_NAME = 5, // the file name shown to the server
    Type_BUF_PART_NAME = 6,  // the file name of an in-memory file
    Type_BUF_PART_DATA = 7,  // the bytes of that in-memory file
  };

  struct Element {
    Type _type;
    // Name, path, content type, file name or buffer name.
    std::string _str;
    // Inline content or buffer data.
    std::vector<std::uint8_t> _data;
  };

  FormSection() = default;
  virtual ~FormSection() = default;
  FormSection(const FormSection &other) = default;
  FormSection &operator=(const FormSection &other) = default;

  void push_name(const std::string &name);
  void push_content(const std::uint8_t *data_ptr, std::size_t len);
  // The text's bytes, without a terminating zero.
  void push_content(const std::string &text);
  void push_content_from_file_path(const std::string &path);
  // The type and the file name are left out when empty.
  void push_file_part(const std::string &path, const std::string &content_type, const std::string &file_name);
  void push_buffer_part(const std::uint8_t *data_ptr, std::size_t len, const std::string &file_name);
  // Extra header lines of this part ("Name: value").
  void push_content_header(const StringList &lines);

  const std::vector<Element> &use_element_arr() const { return _element_arr; }
  const StringList &use_content_header() const { return _content_header; }

private:
  void push(Type type, const std::string &str, const std::uint8_t *data_ptr = nullptr, std::size_t len = 0);

  std::vector<Element> _element_arr;
  StringList _content_header;
};

} // namespace kiv::net
