#pragma once

#include "kiv/sys/FileRef.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace kiv::zarn {

// Pasteboard and drop content: a list of items, each offering the same
// content under one or more type names ("text/plain", "public.file-url")
// as raw bytes. Copies are deep.
class Data {
public:
  using Bytes = std::vector<std::uint8_t>;
  using MimeTypeDataMap = std::map<std::string, Bytes>;
  using MimeTypeDataMapArr = std::vector<MimeTypeDataMap>;

  // UTF-8 text, no terminator.
  static const char *const _mime_text_plain;
  // One file URL in UTF-8; one trailing zero byte is ignored.
  static const char *const _uti_file_url;

  Data() = default;
  Data(const Data &) = default;
  Data &operator=(const Data &) = default;
  virtual ~Data() = default;

  bool empty() const { return _mime_type_data_map_arr.empty(); }
  void clear() { _mime_type_data_map_arr.clear(); }

  // The file the item's file URL names; null without one or when the URL
  // names no file.
  static kiv::sys::FileRefSPtr get_file_ref_sptr(const MimeTypeDataMap &item);
  // Appends the path of every item that names a file, in order.
  void get_path_list(std::list<std::string> &path_list) const;

  MimeTypeDataMapArr _mime_type_data_map_arr;
};

} // namespace kiv::zarn
