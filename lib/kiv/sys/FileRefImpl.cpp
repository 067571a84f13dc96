#include "kiv/sys/FileRefImpl.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/Err.h"
#include "kiv/sys/FileUtil.h"

#include <cerrno>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace kiv::sys {

namespace {

// The working folder; empty when it cannot be read.
std::string read_working_dir() {
  std::vector<char> buf(261);
  for (;;) {
    if (::getcwd(buf.data(), buf.size()) != nullptr) {
      return std::string(buf.data());
    }
    if (errno != ERANGE) {
      return std::string();
    }
    buf.resize(buf.size() * 2);
  }
}

// Folds "." and ".." of an absolute path without looking at the disk; ".."
// at the root stays at the root.
std::string resolve_lexically(const std::string &path) {
  std::vector<std::string> comps;
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string::npos) {
      end = path.size();
    }
    const std::string comp = path.substr(pos, end - pos);
    if (comp == "..") {
      if (!comps.empty()) {
        comps.pop_back();
      }
    } else if (!comp.empty() && comp != ".") {
      comps.push_back(comp);
    }
    pos = end + 1;
  }
  if (comps.empty()) {
    return "/";
  }
  std::string out;
  for (const std::string &comp : comps) {
    out += '/';
    out += comp;
  }
  return out;
}

} // namespace

void FileRefImpl::init_data_path(const std::string &path) {
  _path = path;
  while (!_path.empty() && FileUtil::is_dir_delimiter(_path.back())) {
    _path.pop_back();
  }
  if (_path.empty() && !path.empty()) {
    _path.assign(1, '/'); // only delimiters: the root
  }

  if (make_absolute() != 0) {
    KIV_LOG_ERR("init_data_path(): Invalid path \"%1%\".", path.c_str());
    throw std::runtime_error("kiv::sys::FileRefImpl::init_data_path(): Invalid path.");
  }

  if (!FileUtil::is_utf8_valid(_path)) {
    const std::string head = _path.substr(0, 4095);
    KIV_LOG_ERR("init_data_path(): Invalid UTF-8 sequence: %1%.", head.c_str());
    throw std::runtime_error("kiv::sys::FileRefImpl::init_data_path(): Invalid path format.");
  }

  update_info();
}

int FileRefImpl::make_absolute() {
  if (_path.empty()) {
    KIV_LOG_ERR("make_absolute(): invalid path \"%1%\"", _path.c_str());
    return Err_INVALID_PATH;
  }
  if (FileUtil::is_path_absolute(_path.c_str())) {
    _path = resolve_lexically(_path);
    return 0;
  }
  const std::string cwd = read_working_dir();
  if (cwd.empty() || !FileUtil::is_path_absolute(cwd.c_str())) {
    KIV_LOG_ERR("make_absolute(): invalid path \"%1%\"", _path.c_str());
    return Err_INVALID_PATH;
  }
  _path = resolve_lexically(cwd + "/" + _path);
  return 0;
}

void FileRefImpl::init_dir_entry(const std::string &dir_path, const std::string &name, const struct statx &info,
                                 bool ro_flag) {
  _path.reserve(dir_path.size() + 1 + name.size());
  _path = dir_path;
  if (_path.empty() || !FileUtil::is_dir_delimiter(_path.back())) {
    _path += '/'; // the root's own "/" is not doubled
  }
  _path += name;
  set_info(info, ro_flag);
}

void FileRefImpl::update_info() {
  struct statx info {};
  const FileUtil::EntryInfo ret = FileUtil::read_entry_info(_path.c_str(), info);
  if (ret == FileUtil::EntryInfo_CANNOT_OPEN) {
    KIV_LOG_ERR("update_info(): Inexistent path \"%2%\". Error 0x%1rm8w0X%", errno, _path.c_str());
    throw std::runtime_error("kiv::sys::FileRefImpl::update_info(): Inexistent path.");
  }
  if (ret != FileUtil::EntryInfo_OK) {
    KIV_LOG_ERR("update_info(): Inexistent path \"%1%\". Cannot retrieve path information.", _path.c_str());
    throw std::runtime_error("kiv::sys::FileRefImpl::update_info(): Cannot retrieve path information.");
  }
  set_info(info, FileUtil::is_read_only_at(AT_FDCWD, _path.c_str()));
}

void FileRefImpl::set_info(const struct statx &info, bool ro_flag) {
  const int delim = FileUtil::find_last_dir_delimiter(_path);
  std::string name = (delim < 0) ? _path : _path.substr(static_cast<std::size_t>(delim) + 1);
  if (name.empty()) {
    name = _path; // the root folder
  }

  UtcTime creation;
  UtcTime modification;
  FileUtil::get_creation_time(creation, info);
  FileUtil::get_modification_time(modification, info);

  const bool dir_flag = S_ISDIR(info.stx_mode);
  const bool hidden_flag = name[0] == '.';
  const std::int64_t length = dir_flag ? 0 : static_cast<std::int64_t>(info.stx_size);

  _info_sptr = InfoSPtr(
      new kiv::util::FileDescriptor(name, creation, modification, length,
                                    kiv::util::FileDescriptor::make_flags(dir_flag, ro_flag, hidden_flag, false)));
}

FileRefImpl *FileRefImpl::clone() const {
  FileRefImpl *copy_ptr = nullptr;
  try {
    copy_ptr = new FileRefImpl;
    copy_ptr->_path = _path;
    if (_info_sptr.get() != nullptr) {
      copy_ptr->_info_sptr = InfoSPtr(new kiv::util::FileDescriptor(*_info_sptr));
    }
  } catch (...) {
    KIV_LOG_ERR("clone(): Exception, path: \"%1%\").", _path.c_str());
    delete copy_ptr;
    throw;
  }
  return copy_ptr;
}

} // namespace kiv::sys
