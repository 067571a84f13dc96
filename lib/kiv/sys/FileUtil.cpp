#include "kiv/sys/FileUtil.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace kiv::sys {

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t EPOCH_DIFF_S = 11'644'473'600LL;

} // namespace

bool FileUtil::is_path_absolute(const char *path) { return path != nullptr && path[0] == '/'; }

std::int32_t FileUtil::find_last_dir_delimiter(const char *path) {
  if (path == nullptr) {
    return -1;
  }
  const char *pos = std::strrchr(path, '/');
  return pos == nullptr ? -1 : static_cast<std::int32_t>(pos - path);
}

std::int32_t FileUtil::find_last_dir_delimiter(const std::string &path) {
  const auto pos = path.rfind('/');
  return pos == std::string::npos ? -1 : static_cast<std::int32_t>(pos);
}

bool FileUtil::is_utf8_valid(const char *text, std::size_t len) {
  const auto *b = reinterpret_cast<const unsigned char *>(text);
  std::size_t i = 0;
  while (i < len) {
    const unsigned char lead = b[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t n = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      n = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      n = 2;
      lo = (lead == 0xE0) ? 0xA0 : 0x80;
      hi = (lead == 0xED) ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      n = 3;
      lo = (lead == 0xF0) ? 0x90 : 0x80;
      hi = (lead == 0xF4) ? 0x8F : 0xBF;
    } else {
      return false;
    }
    if (len - i <= n) {
      return false;
    }
    if (b[i + 1] < lo || b[i + 1] > hi) {
      return false;
    }
    for (std::size_t k = 2; k <= n; ++k) {
      if (b[i + k] < 0x80 || b[i + k] > 0xBF) {
        return false;
      }
    }
    i += n + 1;
  }
  return true;
}

void FileUtil::convert_utc_time_from_file(UtcTime &t, const timespec &ft) {
  t.set((static_cast<std::int64_t>(ft.tv_sec) + EPOCH_DIFF_S) * UtcTime::_ticks_per_sec + ft.tv_nsec / 100);
}

void FileUtil::convert_utc_time_to_file(timespec &ft, const UtcTime &t) {
  const std::int64_t ticks = t.get();
  if (ticks < 0) {
    throw std::runtime_error("kiv::sys::FileUtil::convert_utc_time_to_file(): Time not set.");
  }
  ft.tv_sec = static_cast<time_t>(ticks / UtcTime::_ticks_per_sec - EPOCH_DIFF_S);
  ft.tv_nsec = static_cast<long>(ticks % UtcTime::_ticks_per_sec) * 100;
}

FileUtil::EntryInfo FileUtil::read_entry_info(const char *path, struct statx &info) {
  return read_entry_info_at(AT_FDCWD, path, info);
}

FileUtil::EntryInfo FileUtil::read_entry_info_at(int dir_fd, const char *name, struct statx &info) {
  int ret = ::statx(dir_fd, name, 0, STATX_BASIC_STATS | STATX_BTIME, &info);
  if (ret != 0 && errno == ENOSYS) {
    // Kernels without statx: the same fields but the birth time.
    struct stat st {};
    ret = ::fstatat(dir_fd, name, &st, 0);
    if (ret == 0) {
      info = {};
      info.stx_mask = STATX_BASIC_STATS;
      info.stx_mode = static_cast<std::uint16_t>(st.st_mode);
      info.stx_size = static_cast<std::uint64_t>(st.st_size);
      info.stx_mtime.tv_sec = st.st_mtim.tv_sec;
      info.stx_mtime.tv_nsec = static_cast<std::uint32_t>(st.st_mtim.tv_nsec);
    }
  }
  if (ret == 0) {
    return EntryInfo_OK;
  }
  switch (errno) {
  case ENOENT:
  case ENOTDIR:
  case EACCES:
  case ELOOP:
  case ENAMETOOLONG:
    return EntryInfo_CANNOT_OPEN;
  default:
    return EntryInfo_CANNOT_READ;
  }
}

bool FileUtil::is_read_only_at(int dir_fd, const char *name) {
  return ::faccessat(dir_fd, name, W_OK, AT_EACCESS) != 0;
}

void FileUtil::get_creation_time(UtcTime &t, const struct statx &info) {
  const struct statx_timestamp &ts = (info.stx_mask & STATX_BTIME) != 0 ? info.stx_btime : info.stx_mtime;
  convert_utc_time_from_file(t, timespec{static_cast<time_t>(ts.tv_sec), static_cast<long>(ts.tv_nsec)});
}

void FileUtil::get_modification_time(UtcTime &t, const struct statx &info) {
  const struct statx_timestamp &ts = info.stx_mtime;
  convert_utc_time_from_file(t, timespec{static_cast<time_t>(ts.tv_sec), static_cast<long>(ts.tv_nsec)});
}

} // namespace kiv::sys
