#pragma once

#include "kiv/sys/FileRef.h"
#include "kiv/sys/FileRefOp.h"
#include "kiv/util/FileFilter.h"

#include <vector>

namespace kiv::tools1 {

// Lists a folder, flat or with all its sub-folders, once at construction,
// and keeps the entries that at least one of the filters accepts, in
// listing order (a folder before its contents). An empty filter list keeps
// nothing. The listing's run-time errors (kiv::sys::FileRefOp::ls and lsr)
// reach the caller.
class FileScanner {
public:
  using FileFilterList = std::vector<kiv::util::FileFilter>;
  using FileRefList = kiv::sys::FileRefOp::FileRefList;

  FileScanner(const kiv::sys::FileRef &folder, const FileFilterList &filters, bool recursive);
  FileScanner(const FileScanner &) = delete;
  FileScanner &operator=(const FileScanner &) = delete;
  virtual ~FileScanner() = default;

  const kiv::sys::FileRef &get_base_file_ref() const { return _base_file_ref; }
  const FileRefList &get_file_ref_list() const { return _file_ref_list; }

private:
  const kiv::sys::FileRef _base_file_ref;
  FileRefList _file_ref_list;
  FileFilterList _file_filter_list;
};

} // namespace kiv::tools1
