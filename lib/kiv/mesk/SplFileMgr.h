#pragma once

#include "kiv/mesk/SplFileBitFmt.h"
#include "kiv/mesk/SplFileFmt.h"

#include <cstdint>

namespace kiv::sys {
class Mutex;
class UtcTime;
} // namespace kiv::sys

namespace kiv::mesk {

class SplFileExtData;
class SplFileFmtCustomInterface;
class SplFileFmtDesc;
class SplFileFmtFactoryInterface;
class SplFileHnd;
class SplFileMgrImpl;

// Thread-safe access to sample files: exactly one opened file per path
// (paths normalised, compared case-sensitively), shared by every handle that
// opened it. Clients use SplFileHnd; the operations below are what a handle
// forwards to. Every handle operation holds the caller's mutex for its whole
// duration. A manager must outlive its handles.
//
// Operations other than open, create_*, close on a handle the manager does
// not know log "<op>(): Unknown file handle (0x…)" and raise
// std::runtime_error("find_file_for_handle(): unknown file handle.").
class SplFileMgr {
public:
  using DataType = float;

  // The mutex stays owned by the caller.
  explicit SplFileMgr(kiv::sys::Mutex &mutex);
  SplFileMgr(const SplFileMgr &) = delete;
  SplFileMgr &operator=(const SplFileMgr &) = delete;
  virtual ~SplFileMgr();

  // The caller may hold it around several operations to make them atomic.
  kiv::sys::Mutex &use_mutex() const;
  // Not locked: call while no file of that format is being opened. The
  // factory stays owned by the caller.
  int register_format_factory(int fmt_id, SplFileFmtFactoryInterface &factory);
  int unregister_format_factory(int fmt_id);

  int open(SplFileHnd &hnd, const char *path_0, bool write_flag);
  int create_copy(SplFileHnd &hnd, const char *path_0, const SplFileExtData &ext_data);
  int create_new(SplFileHnd &hnd, const char *path_0, const SplFileFmtDesc &fmt_desc, std::int64_t len);
  int validate_new_data(SplFileHnd &hnd);
  int close(SplFileHnd &hnd);

  std::int64_t get_length(const SplFileHnd &hnd) const;
  int get_nbr_chn(const SplFileHnd &hnd) const;
  double get_sample_freq(const SplFileHnd &hnd) const;
  SplFileBitFmt get_sample_format(const SplFileHnd &hnd) const;
  SplFileFmt get_file_format(const SplFileHnd &hnd) const;
  SplFileFmtCustomInterface *get_data_provider(const SplFileHnd &hnd) const;
  bool can_be_read(const SplFileHnd &hnd) const;
  bool can_be_written(const SplFileHnd &hnd) const;
  bool is_len_fixed(const SplFileHnd &hnd) const;

  int read_block(SplFileHnd &hnd, DataType *dst_ptr, std::int64_t pos, long len);
  int write_block(SplFileHnd &hnd, const DataType *src_ptr, std::int64_t pos, long len);
  int read_ext_data(SplFileHnd &hnd, SplFileExtData &ext_data);
  int get_dates(SplFileHnd &hnd, kiv::sys::UtcTime &creation, kiv::sys::UtcTime &modification);
  int set_dates(SplFileHnd &hnd, const kiv::sys::UtcTime &creation, const kiv::sys::UtcTime &modification);

private:
  SplFileMgrImpl *_impl_ptr = nullptr;
};

} // namespace kiv::mesk
