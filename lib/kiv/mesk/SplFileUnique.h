#pragma once

#include "kiv/mesk/SplFileBitFmt.h"
#include "kiv/mesk/SplFileFmt.h"
#include "kiv/mesk/SplFileFmtFactoryInterface.h"
#include "kiv/sys/File.h"

#include <cstdint>

namespace kiv::sys {
class UtcTime;
}

namespace kiv::mesk {

class SplFileExtData;
class SplFileFmtCustomInterface;
class SplFileFmtDesc;
class SplFileFmtMgr;

// One opened sample file and its format object, shared by the handles of a
// manager that opened the same path. Used under the manager's mutex.
class SplFileUnique {
public:
  using DataType = float;
  using FormatSPtr = SplFileFmtFactoryInterface::FormatSPtr;

  SplFileUnique() = default;
  SplFileUnique(const SplFileUnique &) = delete;
  SplFileUnique &operator=(const SplFileUnique &) = delete;
  // Closes (and so validates a file being created) when still open.
  virtual ~SplFileUnique();

  // Opens for reading and writing when the system allows it, else for
  // reading only when read_only_allowed.
  int open(const char *path_0, SplFileFmtMgr &fmt_mgr, bool read_only_allowed);
  int create_copy(const char *path_0, SplFileFmtMgr &fmt_mgr, const SplFileExtData &ext_data);
  int create_new(const char *path_0, SplFileFmtMgr &fmt_mgr, const SplFileFmtDesc &fmt_desc, std::int64_t len);
  int validate_new_data();
  int close();

  std::int64_t get_length() const;
  int get_nbr_chn() const;
  double get_sample_freq() const;
  SplFileBitFmt get_sample_format() const;
  SplFileFmt get_file_format() const;
  SplFileFmtCustomInterface *get_data_provider() const;

  bool is_open() const { return _file.is_open(); }
  bool can_read() const;
  bool can_write() const;
  bool is_len_fixed() const;

  int read_block(DataType *dst_ptr, std::int64_t pos, long len);
  int write_block(const DataType *src_ptr, std::int64_t pos, long len);
  int read_ext_data(SplFileExtData &ext_data);
  int get_dates(kiv::sys::UtcTime &creation, kiv::sys::UtcTime &modification) const;
  int set_dates(const kiv::sys::UtcTime &creation, const kiv::sys::UtcTime &modification);

private:
  // Closes without validating.
  void clear();

  FormatSPtr _fmt_sptr; // empty while no format is known
  kiv::sys::File _file;
};

} // namespace kiv::mesk
