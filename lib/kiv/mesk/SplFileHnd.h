#pragma once

#include "kiv/mesk/SplFileBitFmt.h"
#include "kiv/mesk/SplFileFmt.h"

#include <cstdint>

namespace kiv::sys {
class UtcTime;
}

namespace kiv::mesk {

class SplFileExtData;
class SplFileFmtCustomInterface;
class SplFileFmtDesc;
class SplFileMgr;

// A client's access to one sample file through a manager. Frames are floats
// (full scale 1.0), channels interleaved; positions and lengths in frames.
//
// Closed, then open through open, create_new or create_copy, then closed
// again. Opening a handle that is already open gives Err_FILE_ALREADY_OPENED;
// operations on a closed handle give Err_UNKNOWN_FILE_HANDLE, and its getters
// their invalid values (-1, SplFileBitFmt_INVALID, SplFileFmt_INVALID, null;
// can_be_read and can_be_written false, is_len_fixed true). The manager knows
// handles by address: an open handle must not move.
class SplFileHnd {
public:
  using DataType = float;

  SplFileHnd() = default;
  SplFileHnd(const SplFileHnd &) = delete;
  SplFileHnd &operator=(const SplFileHnd &) = delete;
  // Closes the handle if it is still open (and logs it).
  virtual ~SplFileHnd();

  int open(SplFileMgr &mgr, const char *path_0, bool write_flag);
  // A new file holding the given non-sample parts, opened for writing.
  int create_copy(SplFileMgr &mgr, const char *path_0, const SplFileExtData &ext_data);
  // A new file of len frames (0 or more), opened exclusively until closed.
  int create_new(SplFileMgr &mgr, const char *path_0, const SplFileFmtDesc &fmt_desc, std::int64_t len);
  // Writes the header of a file being created; it stays in creation.
  int validate_new_data();
  // Closes through the manager; the handle is closed whatever the result.
  int close();

  std::int64_t get_length() const;
  int get_nbr_chn() const;
  double get_sample_freq() const;
  SplFileBitFmt get_sample_format() const;
  SplFileFmt get_file_format() const;
  SplFileFmtCustomInterface *get_data_provider() const;

  bool is_open() const { return _mgr_ptr != nullptr; }
  // Whether the shared file was opened with read access.
  bool can_be_read() const;
  // Whether this handle was opened for writing or created.
  bool can_be_written() const { return _write_flag; }
  bool is_len_fixed() const { return !_creation_flag; }

  // Err_OUT_OF_FILE, nothing filled, when a frame lies outside the file or
  // pos or len is negative.
  int read_block(DataType *dst_ptr, std::int64_t pos, long len);
  // Past the end only while the file is being created.
  int write_block(const DataType *src_ptr, std::int64_t pos, long len);
  int read_ext_data(SplFileExtData &ext_data);
  int get_dates(kiv::sys::UtcTime &creation, kiv::sys::UtcTime &modification);
  int set_dates(const kiv::sys::UtcTime &creation, const kiv::sys::UtcTime &modification);

private:
  // Logs and gives Err_UNKNOWN_FILE_HANDLE when the handle is closed.
  int check_open(const char *op_name_0) const;
  int check_closed(const char *op_name_0) const;

  SplFileMgr *_mgr_ptr = nullptr; // null while closed
  bool _write_flag = false;
  bool _creation_flag = false;
};

} // namespace kiv::mesk
