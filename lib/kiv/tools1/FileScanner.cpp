#include "kiv/tools1/FileScanner.h"

#include <algorithm>

namespace kiv::tools1 {

FileScanner::FileScanner(const kiv::sys::FileRef &folder, const FileFilterList &filters, bool recursive)
    : _base_file_ref(folder), _file_filter_list(filters) {
  FileRefList all;
  if (recursive) {
    kiv::sys::FileRefOp::lsr(all, _base_file_ref);
  } else {
    kiv::sys::FileRefOp::ls(all, _base_file_ref);
  }
  // Kept entries move from the listing's nodes: no copy of each reference.
  for (auto it = all.begin(); it != all.end();) {
    const kiv::sys::FileRef &entry = *it;
    const bool keep = std::any_of(_file_filter_list.begin(), _file_filter_list.end(),
                                  [&entry](const kiv::util::FileFilter &filter) { return filter(entry); });
    auto next = std::next(it);
    if (keep) {
      _file_ref_list.splice(_file_ref_list.end(), all, it);
    }
    it = next;
  }
}

} // namespace kiv::tools1
