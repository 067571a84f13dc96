#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/sys/FileRef.h"
#include "kiv/sys/UtcTime.h"

#include <cstdint>

namespace kiv::sys {

class FileImpl;

// One open file: blocks of bytes read and written at the current position,
// position, length and dates. Every operation returns 0 or a negative Err
// code and logs its failure with the path; only exist throws.
//
// Sharing: any number of readers; a writer takes an exclusive lock on the
// file (an open-file-description lock), so a second writer, in this process
// or another, is refused without touching the file. Readers are never
// refused.
//
// One thread at a time per object. Not copyable.
class File {
public:
  enum Flags : long {
    Flags_READ = 1,
    Flags_WRITE = 2,  // read access is always added
    Flags_CREATE = 4, // create the file when it is missing (needs Flags_WRITE)
    Flags_ERASE = 8,  // start with an empty file (needs Flags_WRITE)
  };

  enum ExistTypeFlag : int {
    ExistTypeFlag_FILE = 1, // anything but a folder counts
    ExistTypeFlag_DIR = 2,
  };

  File();
  File(const File &) = delete;
  File &operator=(const File &) = delete;
  // Closes the file if it is open.
  virtual ~File();

  // Err_CANNOT_OPEN_FILE for flags without read or write, create or erase
  // without write, an object already open, a folder, a missing file without
  // Flags_CREATE or Flags_ERASE, or a file another writer holds. The
  // position starts at 0.
  int open(const char *path, long flags);
  int close();
  bool is_open() const;
  // The flags of the last open, with Flags_READ added to Flags_WRITE.
  long get_flags() const;

  // Exactly size bytes. Where fewer remain, those are delivered, the
  // position moves past them and the result is Err_CANNOT_READ_PAST_FILE_END.
  int read(std::uint8_t *buf, long size);
  int read(char *buf, long size);
  int write(const std::uint8_t *buf, long size);
  int write(const char *buf, long size);

  int get_pos(std::int64_t &pos) const;
  // From the start; a position past the end is allowed.
  int seek(std::int64_t pos);
  int get_length(std::int64_t &len) const;
  // Shortens or extends the file (added bytes read as zeros). A position
  // before len moves to len; one beyond it stays.
  int set_length(std::int64_t len);

  int get_fileref(kiv::mem::SharedPtr<FileRef> &ref) const;

  // This platform cannot change a creation date: always
  // Err_CANNOT_CHANGE_FILE_CREATION_DATE (after the date is checked).
  int set_creation_date(const UtcTime &date);
  int set_modification_date(const UtcTime &date);
  // The birth time where the file system keeps one, else the modification
  // time.
  int get_creation_date(UtcTime &date) const;
  int get_modification_date(UtcTime &date) const;

  // Whether a file (ExistTypeFlag_FILE) or folder (ExistTypeFlag_DIR) of mask
  // is at path; trailing "/" are ignored and "/" is the root folder. Throws
  // "kiv::sys::File::exist(): Invalid UTF-8 path." and
  // "kiv::sys::File::exist(): Empty path (after trailing slash removal)."
  static bool exist(const char *path, int mask);
  static long make_flags(bool read, bool write, bool create, bool erase);

private:
  FileImpl *_impl_ptr = nullptr;
};

} // namespace kiv::sys
