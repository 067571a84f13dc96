#pragma once

#include "kiv/sys/File.h"

#include <sndfile.h>

namespace kiv::tools1 {

// Lets libsndfile read (and write) a sound file through kiv::sys::File:
//   LsfFileWrapper wrapper;
//   wrapper.open(path, false);
//   SF_INFO info{};
//   SNDFILE *snd = sf_open_virtual(&LsfFileWrapper::_lsf_virtual_io, SFM_READ, &info, &wrapper);
//   ... sf_readf_float(snd, buf, frames) ... sf_close(snd);
//   wrapper.close();
// The wrapper must outlive the SNDFILE. Used by the thread that decodes the
// file; no lock.
class LsfFileWrapper {
public:
  // Largest block handed to one read or write of the file.
  static constexpr sf_count_t MAX_PIECE = sf_count_t(1) << 30;

  // libsndfile's five entries (length, seek, read, write, tell), each taking
  // the wrapper as user data. Shared by every wrapper of the process.
  static SF_VIRTUAL_IO _lsf_virtual_io;

  LsfFileWrapper() = default;
  LsfFileWrapper(const LsfFileWrapper &) = delete;
  LsfFileWrapper &operator=(const LsfFileWrapper &) = delete;
  virtual ~LsfFileWrapper() = default;

  // Reading: Flags_READ. Writing: Flags_WRITE, so the file must exist (and
  // seeks past its end are allowed). The file's code, 0 on success.
  int open(const char *path, bool write_flag);
  // The file's code; 0 when it was not open.
  int close();

  // What the entries of _lsf_virtual_io do.

  // The file's length; 0 (logged) when it cannot be read.
  sf_count_t get_filelen();
  // whence is SEEK_SET (also taken for unknown values), SEEK_CUR or SEEK_END.
  // The new position, or Err_CANNOT_SET_FILE_POSITION (logged) for a target
  // before 0, or past the end when reading.
  sf_count_t seek(sf_count_t offset, int whence);
  // Up to count bytes from the position; fewer when the file ends first. The
  // bytes read (0 for a count of 0 or less).
  sf_count_t read(void *ptr, sf_count_t count);
  // The bytes written; fewer than count (logged) on a failure.
  sf_count_t write(const void *ptr, sf_count_t count);
  // The position; 0 (logged) when it cannot be read.
  sf_count_t tell();

private:
  static sf_count_t lsf_get_filelen(void *user_data);
  static sf_count_t lsf_seek(sf_count_t offset, int whence, void *user_data);
  static sf_count_t lsf_read(void *ptr, sf_count_t count, void *user_data);
  static sf_count_t lsf_write(const void *ptr, sf_count_t count, void *user_data);
  static sf_count_t lsf_tell(void *user_data);

  kiv::sys::File _file_hnd;
  bool _write_flag = false;
};

} // namespace kiv::tools1
