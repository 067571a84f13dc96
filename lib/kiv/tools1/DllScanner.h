#pragma once

#include "kiv/sys/FileRef.h"
#include "kiv/sys/FileRefOp.h"

#include <string>

namespace kiv::tools1 {

// Lists, once at construction, the library files below a folder: every entry
// whose name ends in the pattern (".so" when the pattern is empty), depth
// first in listing order. A matching entry is listed even when it is a
// folder, and is then not entered. Only the given folder is walked (it may
// itself be a link): links to folders found in it are not followed, and an entry that another user (root aside) owns
// or that others may write is skipped with a log line. The listing's
// run-time errors reach the caller.
class DllScanner {
public:
  using FileRefList = kiv::sys::FileRefOp::FileRefList;

  DllScanner(const kiv::sys::FileRef &folder, const std::string &pattern);
  DllScanner(const DllScanner &) = delete;
  DllScanner &operator=(const DllScanner &) = delete;
  virtual ~DllScanner() = default;

  const kiv::sys::FileRef &get_base_file_ref() const { return _base_file_ref; }
  const FileRefList &get_file_ref_list() const { return _file_ref_list; }

private:
  void scan(const kiv::sys::FileRef &folder, const std::string &ext);

  const kiv::sys::FileRef _base_file_ref;
  FileRefList _file_ref_list;
};

} // namespace kiv::tools1
