#include "kiv/sys/DirectoryListerImpl.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/FileRefFactory.h"
#include "kiv/sys/FileRefOp.h"

#include <stdexcept>

namespace kiv::sys {

DirectoryListerImpl::DirectoryListerImpl(const std::string &path, DirectoryLister::FileList &file_list)
    : _path(path), _file_list(file_list) {}

void DirectoryListerImpl::collect_files() {
  const FileRefFactory::FileRefSPtr dir_sptr = FileRefFactory::from_utf8_path(_path);
  if (dir_sptr.get() == nullptr || !dir_sptr->is_directory()) {
    KIV_LOG_ERR("collect_files(): Not a valid path or not a directory: \"%1%\".", _path.c_str());
    throw std::runtime_error("kiv::sys::DirectoryListerImpl::collect_files(): Not a valid path or not a directory.");
  }
  try {
    FileRefOp::FileRefList children;
    FileRefOp::ls(children, *dir_sptr);
    _file_list.clear();
    _file_list.reserve(children.size());
    for (const FileRef &child : children) {
      _file_list.push_back(child.get_info());
    }
  } catch (...) {
    KIV_LOG_ERR("collect_files(): exception.");
    throw;
  }
}

} // namespace kiv::sys
