#include "kiv/zarn/Data.h"

#include "kiv/sys/FileRefFactory.h"

namespace kiv::zarn {

const char *const Data::_mime_text_plain = "text/plain";
const char *const Data::_uti_file_url = "public.file-url";

kiv::sys::FileRefSPtr Data::get_file_ref_sptr(const MimeTypeDataMap &item) {
  const auto it = item.find(_uti_file_url);
  if (it == item.end()) {
    return {};
  }
  std::string url(it->second.begin(), it->second.end());
  // Drops carry the URL with one zero byte after it.
  if (!url.empty() && url.back() == '\0') {
    url.pop_back();
  }
  return kiv::sys::FileRefFactory::from_file_url(url);
}

void Data::get_path_list(std::list<std::string> &path_list) const {
  for (const MimeTypeDataMap &item : _mime_type_data_map_arr) {
    const kiv::sys::FileRefSPtr file_sptr = get_file_ref_sptr(item);
    if (file_sptr.get() != nullptr) {
      path_list.push_back(file_sptr->to_utf8_path());
    }
  }
}

} // namespace kiv::zarn
