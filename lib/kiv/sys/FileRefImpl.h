#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/util/FileDescriptor.h"

#include <string>

#include <sys/stat.h>

namespace kiv::sys {

// The state of one FileRef: its absolute path and the information record of
// the last refresh. Owned by exactly one FileRef.
class FileRefImpl {
public:
  using InfoSPtr = kiv::mem::SharedPtr<kiv::util::FileDescriptor>;

  FileRefImpl() = default;
  FileRefImpl(const FileRefImpl &) = delete;
  FileRefImpl &operator=(const FileRefImpl &) = delete;

  // Makes path absolute and reads the entry's information. Throws
  // "kiv::sys::FileRefImpl::init_data_path(): Invalid path." (or "... Invalid
  // path format.") and the errors of update_info.
  void init_data_path(const std::string &path);
  // For an entry just read from a listing: name is a plain name found in the
  // folder dir_path (a reference's path, so absolute and resolved), info and
  // ro_flag what was read about it there. No file-system access.
  void init_dir_entry(const std::string &dir_path, const std::string &name, const struct statx &info,
                      bool ro_flag);
  // Throws "kiv::sys::FileRefImpl::update_info(): Inexistent path." when the
  // entry is gone, "... Cannot retrieve path information." when it cannot be
  // read.
  void update_info();
  // A new implementation with the same path and a copy of the record; no
  // file-system access. The caller owns it.
  FileRefImpl *clone() const;

  const std::string &get_path() const { return _path; }
  const kiv::util::FileDescriptor &get_info() const { return *_info_sptr; }

private:
  // 0 or Err_INVALID_PATH.
  int make_absolute();
  // A new information record for _path.
  void set_info(const struct statx &info, bool ro_flag);

  std::string _path;
  InfoSPtr _info_sptr;
};

} // namespace kiv::sys
