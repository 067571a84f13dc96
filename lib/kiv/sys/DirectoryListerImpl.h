#pragma once

#include "kiv/sys/DirectoryLister.h"

namespace kiv::sys {

// Reads the folder through kiv::sys::FileRef into the lister's list.
class DirectoryListerImpl {
public:
  DirectoryListerImpl(const std::string &path, DirectoryLister::FileList &file_list);
  virtual ~DirectoryListerImpl() = default;

  void collect_files();

private:
  const std::string &_path;
  DirectoryLister::FileList &_file_list;
};

} // namespace kiv::sys
