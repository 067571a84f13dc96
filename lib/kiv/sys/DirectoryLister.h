#pragma once

// The entries of one folder, read once at construction, in the order the
// file system gives them; sort them with kiv::util::FdPredAlphaCi for a
// stable order. Used by the meta-preset scanner of the plug-ins.

#include "kiv/util/FileDescriptor.h"

#include <memory>
#include <string>
#include <vector>

namespace kiv::sys {

class DirectoryListerImpl;

class DirectoryLister {
public:
  using FileList = std::vector<kiv::util::FileDescriptor>;

  // Lists the folder at once. Throws std::runtime_error
  // "kiv::sys::DirectoryListerImpl::collect_files(): Not a valid path or not
  // a directory." when the path names no folder, and rethrows what reading
  // it throws; both are logged.
  explicit DirectoryLister(const std::string &path);
  ~DirectoryLister();
  DirectoryLister(const DirectoryLister &) = delete;
  DirectoryLister &operator=(const DirectoryLister &) = delete;

  const FileList &get_filelist() const { return _file_list; }
  int get_nbr_elt() const { return static_cast<int>(_file_list.size()); }
  // Unchecked.
  const kiv::util::FileDescriptor &operator[](int index) const {
    return _file_list[static_cast<std::size_t>(index)];
  }
  const std::string &get_pathname() const { return _path; }

private:
  std::string _path;
  FileList _file_list;
  std::unique_ptr<DirectoryListerImpl> _impl_ptr;
};

} // namespace kiv::sys
