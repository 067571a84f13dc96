#pragma once

#include "kiv/sys/UtcTime.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include <sys/stat.h>

namespace kiv::sys {

// Small path and time helpers shared by the file code. "/" is the only
// folder delimiter; "\" is a plain character.
class FileUtil {
public:
  FileUtil() = delete;

  // True for a path that starts with "/".
  static bool is_path_absolute(const char *path);
  static bool is_dir_delimiter(char ch) { return ch == '/'; }
  // Index of the last "/", or -1.
  static std::int32_t find_last_dir_delimiter(const char *path);
  static std::int32_t find_last_dir_delimiter(const std::string &path);
  // Whether text is well-formed UTF-8 (no over-long forms, surrogates or
  // values above 0x10FFFF). Logs nothing: callers say what was wrong.
  static bool is_utf8_valid(const char *text, std::size_t len);
  static bool is_utf8_valid(const std::string &text) { return is_utf8_valid(text.data(), text.size()); }

  // File-system times (seconds and nanoseconds since 1970) to and from ticks
  // of 100 ns since 1601. Nanoseconds below 100 are dropped.
  static void convert_utc_time_from_file(UtcTime &t, const timespec &ft);
  // Throws "kiv::sys::FileUtil::convert_utc_time_to_file(): Time not set."
  // for a time that is not set (negative ticks).
  static void convert_utc_time_to_file(timespec &ft, const UtcTime &t);

  enum EntryInfo { EntryInfo_OK = 0, EntryInfo_CANNOT_OPEN = -1, EntryInfo_CANNOT_READ = -2 };

  // Reads the information of the entry at path (links followed) in one call,
  // without opening it, so folders and unreadable files work too.
  // EntryInfo_CANNOT_OPEN when the entry cannot be reached (missing, a link
  // to nothing, a folder on the way that is not one or not searchable),
  // EntryInfo_CANNOT_READ for any other failure. errno tells why.
  static EntryInfo read_entry_info(const char *path, struct statx &info);
  // The same for the entry name of the open folder dir_fd: only the last
  // component is looked up, which a listing of that folder needs.
  static EntryInfo read_entry_info_at(int dir_fd, const char *name, struct statx &info);
  // Whether this user (with its effective ids) may not write the entry name
  // of dir_fd (AT_FDCWD for a path). Links followed.
  static bool is_read_only_at(int dir_fd, const char *name);
  // The birth time when info holds one, else the modification time.
  static void get_creation_time(UtcTime &t, const struct statx &info);
  static void get_modification_time(UtcTime &t, const struct statx &info);
};

} // namespace kiv::sys
