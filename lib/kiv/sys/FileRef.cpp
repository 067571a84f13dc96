#include "kiv/sys/FileRef.h"

#include "kiv/sys/FileRefImpl.h"

namespace kiv::sys {

FileRef::FileRef(const FileRefImpl &impl) : _impl_ptr(impl.clone()) {}

FileRef::FileRef(const FileRef &other) : _impl_ptr(other._impl_ptr->clone()) {}

FileRef &FileRef::operator=(const FileRef &other) {
  if (this != &other) {
    FileRefImpl *const new_ptr = other._impl_ptr->clone();
    delete _impl_ptr;
    _impl_ptr = new_ptr;
  }
  return *this;
}

FileRef::~FileRef() { delete _impl_ptr; }

bool FileRef::is_directory() const { return _impl_ptr->get_info().is_directory(); }

bool FileRef::is_hidden() const { return _impl_ptr->get_info().is_hidden(); }

bool FileRef::is_read_only() const { return _impl_ptr->get_info().is_read_only(); }

std::string FileRef::get_name() const { return _impl_ptr->get_info().get_name(); }

const kiv::util::FileDescriptor &FileRef::get_info() const { return _impl_ptr->get_info(); }

void FileRef::update_info() const { _impl_ptr->update_info(); }

std::string FileRef::to_utf8_path() const {
  _impl_ptr->update_info();
  return _impl_ptr->get_path();
}

void FileRef::save(Storage &data) const {
  const std::string &path = _impl_ptr->get_path();
  data.assign(path.begin(), path.end());
}

bool FileRef::operator==(const FileRef &other) const { return _impl_ptr->get_path() == other._impl_ptr->get_path(); }

bool FileRef::operator<(const FileRef &other) const { return _impl_ptr->get_path() < other._impl_ptr->get_path(); }

} // namespace kiv::sys
