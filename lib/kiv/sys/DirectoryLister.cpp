#include "kiv/sys/DirectoryLister.h"

#include "kiv/sys/DirectoryListerImpl.h"

namespace kiv::sys {

DirectoryLister::DirectoryLister(const std::string &path)
    : _path(path), _impl_ptr(std::make_unique<DirectoryListerImpl>(_path, _file_list)) {
  _impl_ptr->collect_files();
}

DirectoryLister::~DirectoryLister() { _impl_ptr.reset(); }

} // namespace kiv::sys
