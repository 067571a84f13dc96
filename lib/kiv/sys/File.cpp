#include "kiv/sys/File.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/Err.h"
#include "kiv/sys/FileImpl.h"
#include "kiv/sys/FileRefFactory.h"
#include "kiv/sys/FileUtil.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv::sys {

namespace {

using kiv::odbg::Debugger;

// Takes the lock that keeps other writers out. Held by the open file
// description, so it ends with close and also excludes other File objects of
// this process.
bool lock_for_writing(int fd) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0; // the whole file, however long it grows
  while (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

// Repeats a read or write until size bytes moved, the end came (0 bytes) or
// an error other than an interruption; err gets errno or 0. Returns the bytes moved.
template <class Byte, class Op> long transfer_all(int fd, Byte *buf, long size, Op op, int &err) {
  long done = 0;
  err = (size < 0) ? EINVAL : 0;
  while (err == 0 && done < size) {
    const ssize_t n = op(fd, buf + done, static_cast<std::size_t>(size - done));
    if (n < 0) {
      if (errno != EINTR) {
        err = errno;
      }
    } else if (n == 0) {
      break;
    } else {
      done += n;
    }
  }
  return done;
}

} // namespace

File::File() : _impl_ptr(new FileImpl) {}

File::~File() {
  if (is_open()) {
    close();
  }
  delete _impl_ptr;
}

int File::open(const char *path, long flags) {
  const char *const path_txt = (path == nullptr) ? "" : path;
  int ret = 0;
  int mode = 0;
  if ((flags & Flags_WRITE) != 0) {
    mode = O_RDWR;
    flags |= Flags_READ;
    if ((flags & Flags_CREATE) != 0 || (flags & Flags_ERASE) != 0) {
      mode |= O_CREAT;
    }
  } else if ((flags & Flags_READ) != 0) {
    mode = O_RDONLY;
    if ((flags & (Flags_CREATE | Flags_ERASE)) != 0) {
      KIV_LOG_ERR("open(): We forbid opening a file with create or erase flags without write flag. Path: \"%1%\"",
                  path_txt);
      ret = Err_CANNOT_OPEN_FILE;
    }
  } else {
    KIV_LOG_ERR("open(): Cannot open with no read and no write permission. Path: \"%1%\"", path_txt);
    ret = Err_CANNOT_OPEN_FILE;
  }

  if (is_open()) {
    KIV_LOG_ERR("open(): already opened.");
    return Err_CANNOT_OPEN_FILE;
  }
  if (ret != 0) {
    return ret;
  }

  try {
    _impl_ptr->_flags = flags;
    _impl_ptr->_full_path = path_txt;
    if (path == nullptr || path[0] == '\0' || !FileUtil::is_utf8_valid(path, std::strlen(path))) {
      KIV_LOG_ERR("open(): Cannot open or create file \"%1%\" with flags %2rm8w0b%b. Returned Windows error code "
                  "0x%3rm8w0X%.",
                  path_txt, flags, EINVAL);
      return Err_CANNOT_OPEN_FILE;
    }

    // Erasing waits until the lock is held: a refused writer must not empty
    // the file of the one that holds it.
    int fd = ::open(path, mode | O_CLOEXEC, 0666);
    int err = errno;
    if (fd >= 0) {
      struct stat st {};
      if (::fstat(fd, &st) != 0) {
        err = errno;
      } else if (S_ISDIR(st.st_mode)) {
        err = EISDIR;
      } else if ((flags & Flags_WRITE) != 0 && !lock_for_writing(fd)) {
        err = errno;
      } else if ((flags & Flags_ERASE) != 0 && ::ftruncate(fd, 0) != 0) {
        err = errno;
      } else {
        err = 0;
      }
      if (err != 0) {
        ::close(fd);
        fd = -1;
      }
    }
    if (fd < 0) {
      KIV_LOG_ERR("open(): Cannot open or create file \"%1%\" with flags %2rm8w0b%b. Returned Windows error code "
                  "0x%3rm8w0X%.",
                  path_txt, flags, err);
      return Err_CANNOT_OPEN_FILE;
    }
    _impl_ptr->_fd = fd;
  } catch (const std::exception &) {
    KIV_LOG_ERR("open(): Exception while trying to open or create file \"%1%\" with flags %2rm8w0b%b.", path_txt,
                flags);
    return Err_EXCEPTION;
  }

  KIV_LOG(Debugger::Level_INFO, "open(): file \"%1%\" opened successfully with flags %2rm8w0b%b.", path_txt, flags);
  return 0;
}

int File::close() {
  const int fd = _impl_ptr->_fd;
  // The descriptor is released even when close reports an error; keeping it
  // would let a later close hit a descriptor reused by someone else.
  _impl_ptr->_fd = -1;
  if (::close(fd) != 0) {
    KIV_LOG_ERR("close(): Cannot close file \"%1%\" with flags %2rm8w0b%b. Returned Windows error code 0x%3rm8w0X%.",
                _impl_ptr->_full_path.c_str(), _impl_ptr->_flags, errno);
    return Err_CANNOT_CLOSE_FILE;
  }
  KIV_LOG(Debugger::Level_INFO, "close(): file \"%1%\" successfully closed.", _impl_ptr->_full_path.c_str());
  return 0;
}

bool File::is_open() const { return _impl_ptr->_fd >= 0; }

long File::get_flags() const { return _impl_ptr->_flags; }

int File::read(std::uint8_t *buf, long size) {
  int err = 0;
  const long done = transfer_all(_impl_ptr->_fd, buf, size, ::read, err);
  if (err != 0) {
    KIV_LOG_ERR("read(): Cannot read file \"%1%\" with flags %2rm8w0b%b. Returned Windows error code 0x%3rm8w0X%.",
                _impl_ptr->_full_path.c_str(), _impl_ptr->_flags, err);
    return Err_CANNOT_READ_FILE;
  }
  if (done < size) {
    KIV_LOG_ERR("read(): Attempt to read file \"%1%\" past its end. Requested %2% bytes.",
                _impl_ptr->_full_path.c_str(), size);
    return Err_CANNOT_READ_PAST_FILE_END;
  }
  return 0;
}

int File::read(char *buf, long size) { return read(reinterpret_cast<std::uint8_t *>(buf), size); }

int File::write(const std::uint8_t *buf, long size) {
  int err = 0;
  const long done = transfer_all(_impl_ptr->_fd, buf, size, ::write, err);
  if (err != 0) {
    KIV_LOG_ERR("write(): Cannot write file \"%1%\" with flags %2rm8w0b%b. Returned Windows error code 0x%3rm8w0X%.",
                _impl_ptr->_full_path.c_str(), _impl_ptr->_flags, err);
    return Err_CANNOT_WRITE_FILE;
  }
  if (done < size) {
    KIV_LOG_ERR("write(): function mysteriously reported less bytes written as requested for file \"%1%\": %2% vs %3%.",
                _impl_ptr->_full_path.c_str(), done, size);
    return Err_CANNOT_WRITE_FILE;
  }
  return 0;
}

int File::write(const char *buf, long size) { return write(reinterpret_cast<const std::uint8_t *>(buf), size); }

int File::get_pos(std::int64_t &pos) const {
  const off_t cur = ::lseek(_impl_ptr->_fd, 0, SEEK_CUR);
  if (cur < 0) {
    KIV_LOG_ERR("get_pos(): Cannot get position for file \"%1%\" Returned Windows error code 0x%2rm8w0X%.",
                _impl_ptr->_full_path.c_str(), errno);
    pos = 0;
    return Err_CANNOT_GET_FILE_POSITION;
  }
  pos = static_cast<std::int64_t>(cur);
  return 0;
}

int File::seek(std::int64_t pos) {
  const off_t res = ::lseek(_impl_ptr->_fd, static_cast<off_t>(pos), SEEK_SET);
  if (res < 0) {
    KIV_LOG_ERR("seek(): Cannot seek to position %1% on file \"%2%\" Returned Windows error code 0x%3rm8w0X%.", pos,
                _impl_ptr->_full_path.c_str(), errno);
    return Err_CANNOT_SET_FILE_POSITION;
  }
  if (static_cast<std::int64_t>(res) != pos) {
    KIV_LOG_ERR("seek(): New file position (%1%) differs of the requested one (%2%) for file \"%3%\" ",
                static_cast<std::int64_t>(res), pos, _impl_ptr->_full_path.c_str());
    return Err_CANNOT_SET_FILE_POSITION;
  }
  return 0;
}

int File::get_length(std::int64_t &len) const {
  struct stat st {};
  if (::fstat(_impl_ptr->_fd, &st) != 0) {
    KIV_LOG_ERR("get_length(): Cannot get length of file \"%1%\" with flags %2rm8w0b%b. Returned Windows error code "
                "0x%3rm8w0X%.",
                _impl_ptr->_full_path.c_str(), _impl_ptr->_flags, errno);
    len = 0;
    return Err_CANNOT_GET_FILE_LENGTH;
  }
  len = static_cast<std::int64_t>(st.st_size);
  return 0;
}

int File::set_length(std::int64_t len) {
  std::int64_t pos = 0;
  int ret = get_pos(pos);
  if (ret != 0) {
    return ret;
  }
  ret = seek(len);
  if (ret != 0) {
    return ret;
  }
  int trunc_ret = 0;
  if (::ftruncate(_impl_ptr->_fd, static_cast<off_t>(len)) != 0) {
    KIV_LOG_ERR("truncate(): Cannot truncate file \"%1%\" with flags %2rm8w0b%b. Returned Windows error code "
                "0x%3rm8w0X%.",
                _impl_ptr->_full_path.c_str(), _impl_ptr->_flags, errno);
    trunc_ret = Err_CANNOT_SET_FILE_LENGTH;
  } else if (pos < len) {
    pos = len;
  }
  ret = seek(pos);
  return trunc_ret != 0 ? trunc_ret : ret;
}

int File::get_fileref(kiv::mem::SharedPtr<FileRef> &ref) const {
  try {
    ref = FileRefFactory::from_utf8_path(_impl_ptr->_full_path);
  } catch (const std::exception &) {
    ref.destroy();
  }
  if (ref.get() == nullptr) {
    KIV_LOG_ERR("get_fileref(): Error for file \"%1%\" with flags %2rm8w0b%b.", _impl_ptr->_full_path.c_str(),
                _impl_ptr->_flags);
    return Err_CANNOT_CONVERT_PATH_TO_FILEREF;
  }
  return 0;
}

int File::set_creation_date(const UtcTime &date) {
  try {
    timespec ft{};
    FileUtil::convert_utc_time_to_file(ft, date);
  } catch (const std::exception &) {
    KIV_LOG_ERR("set_creation_date(): Cannot convert date.");
    return Err_DATE_CONVERSION_ERROR;
  }
  // Linux keeps the birth time to itself: no call sets it.
  KIV_LOG_ERR("File::set_creation_date(): Cannot set date. Returned Windows error code 0x%1rm8w0X%.",
              is_open() ? ENOTSUP : EBADF);
  return Err_CANNOT_CHANGE_FILE_CREATION_DATE;
}

int File::set_modification_date(const UtcTime &date) {
  timespec times[2] = {};
  try {
    FileUtil::convert_utc_time_to_file(times[1], date);
  } catch (const std::exception &) {
    KIV_LOG_ERR("set_modification_date(): Cannot convert date.");
    return Err_DATE_CONVERSION_ERROR;
  }
  times[0].tv_nsec = UTIME_OMIT;
  if (::futimens(_impl_ptr->_fd, times) != 0) {
    KIV_LOG_ERR("set_modification_date(): Cannot set date. Returned Windows error code 0x%1rm8w0X%.", errno);
    return Err_CANNOT_CHANGE_FILE_MODIFICATION_DATE;
  }
  return 0;
}

int File::get_creation_date(UtcTime &date) const {
  struct statx info {};
  if (::statx(_impl_ptr->_fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
    struct stat st {};
    if (errno != ENOSYS || ::fstat(_impl_ptr->_fd, &st) != 0) {
      KIV_LOG_ERR("File::get_creation_date(): Cannot get date. Returned Windows error code 0x%1rm8w0X%.", errno);
      return Err_CANNOT_READ_FILE_CREATION_DATE;
    }
    info.stx_mask = STATX_BASIC_STATS;
    info.stx_mtime.tv_sec = st.st_mtim.tv_sec;
    info.stx_mtime.tv_nsec = static_cast<std::uint32_t>(st.st_mtim.tv_nsec);
  }
  FileUtil::get_creation_time(date, info);
  return 0;
}

int File::get_modification_date(UtcTime &date) const {
  struct stat st {};
  if (::fstat(_impl_ptr->_fd, &st) != 0) {
    KIV_LOG_ERR("File::get_modification_date(): Cannot get date. Returned Windows error code 0x%1rm8w0X%.", errno);
    return Err_CANNOT_READ_FILE_MODIFICATION_DATE;
  }
  FileUtil::convert_utc_time_from_file(date, st.st_mtim);
  return 0;
}

bool File::exist(const char *path, int mask) {
  std::string p = (path == nullptr) ? std::string() : std::string(path);
  if (!FileUtil::is_utf8_valid(p)) {
    KIV_LOG_ERR("exist(): invalid UTF-8 path.");
    throw std::runtime_error("kiv::sys::File::exist(): Invalid UTF-8 path.");
  }
  const bool rooted = !p.empty() && FileUtil::is_dir_delimiter(p.front());
  while (!p.empty() && FileUtil::is_dir_delimiter(p.back())) {
    p.pop_back();
  }
  if (p.empty()) {
    if (!rooted) {
      KIV_LOG_ERR("exist(): Empty path (after trailing slash removal).");
      throw std::runtime_error("kiv::sys::File::exist(): Empty path (after trailing slash removal).");
    }
    p.assign(1, '/'); // the root plays the bare drive
  }
  struct statx info {};
  if (FileUtil::read_entry_info(p.c_str(), info) != FileUtil::EntryInfo_OK) {
    return false;
  }
  const int need = S_ISDIR(info.stx_mode) ? ExistTypeFlag_DIR : ExistTypeFlag_FILE;
  return (mask & need) != 0;
}

long File::make_flags(bool read, bool write, bool create, bool erase) {
  return (read ? long(Flags_READ) : 0) | (write ? long(Flags_WRITE) : 0) | (create ? long(Flags_CREATE) : 0) |
         (erase ? long(Flags_ERASE) : 0);
}

} // namespace kiv::sys
