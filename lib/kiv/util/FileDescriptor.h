#pragma once

#include "kiv/sys/UtcTime.h"

#include <cstdint>
#include <string>

namespace kiv::util {

// What a file reference read about its entry the last time it looked: name,
// dates, length and attributes. A plain value; it does not follow the entry.
// Kept in this header alone so that the system library can use it without
// linking the utility library.
class FileDescriptor {
public:
  // Bits of a flag word.
  enum Flags : long {
    Flags_DIR = 1,
    Flags_RO = 2, // not writable by this user
    Flags_HIDDEN = 4,
    Flags_SYSTEM = 8,
  };

  FileDescriptor(const std::string &name, const kiv::sys::UtcTime &creation, const kiv::sys::UtcTime &modification,
                 std::int64_t length, long flags)
      : _name(name), _creation_date(creation), _modification_date(modification), _length(length),
        _directory_flag((flags & Flags_DIR) != 0), _read_only_flag((flags & Flags_RO) != 0),
        _hidden_flag((flags & Flags_HIDDEN) != 0), _system_flag((flags & Flags_SYSTEM) != 0) {}
  FileDescriptor(const FileDescriptor &other) = default;
  FileDescriptor &operator=(const FileDescriptor &other) = default;
  virtual ~FileDescriptor() = default;

  static long make_flags(bool directory, bool read_only, bool hidden, bool system) {
    return (directory ? long(Flags_DIR) : 0) | (read_only ? long(Flags_RO) : 0) | (hidden ? long(Flags_HIDDEN) : 0) |
           (system ? long(Flags_SYSTEM) : 0);
  }

  std::string get_name() const { return _name; }
  const kiv::sys::UtcTime &get_creation_date() const { return _creation_date; }
  const kiv::sys::UtcTime &get_modification_date() const { return _modification_date; }
  // Bytes; 0 for a folder.
  std::int64_t get_length() const { return _length; }
  bool is_directory() const { return _directory_flag; }
  bool is_read_only() const { return _read_only_flag; }
  bool is_hidden() const { return _hidden_flag; }
  bool is_system() const { return _system_flag; }

private:
  std::string _name;
  kiv::sys::UtcTime _creation_date;
  kiv::sys::UtcTime _modification_date;
  std::int64_t _length = 0;
  bool _directory_flag = false;
  bool _read_only_flag = false;
  bool _hidden_flag = false;
  bool _system_flag = false;
};

} // namespace kiv::util
