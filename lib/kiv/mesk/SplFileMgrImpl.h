#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/mesk/SplFileBitFmt.h"
#include "kiv/mesk/SplFileFmt.h"
#include "kiv/mesk/SplFileFmtFactoryWav.h"
#include "kiv/mesk/SplFileFmtMgr.h"
#include "kiv/mesk/SplFileUnique.h"

#include <cstdint>
#include <map>
#include <string>

namespace kiv::sys {
class Mutex;
class UtcTime;
} // namespace kiv::sys

namespace kiv::mesk {

class SplFileExtData;
class SplFileFmtCustomInterface;
class SplFileFmtDesc;
class SplFileHnd;

// The state behind SplFileMgr: one FileInfo per path in use, keyed by the
// normalised path (case-sensitive, as the file system is), and the file each
// open handle uses. Every operation on handles holds the caller's mutex.
class SplFileMgrImpl {
public:
  using DataType = float;

  explicit SplFileMgrImpl(kiv::sys::Mutex &mutex);
  SplFileMgrImpl(const SplFileMgrImpl &) = delete;
  SplFileMgrImpl &operator=(const SplFileMgrImpl &) = delete;
  // Logs what is still open, then closes it.
  virtual ~SplFileMgrImpl();

  kiv::sys::Mutex &use_mutex() const { return _mutex; }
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
  class FileInfo {
  public:
    SplFileUnique _file;
    // Made by create_new: no other handle may share it until closed.
    bool _exclusive_flag = false;
  };
  using FileInfoSPtr = kiv::mem::SharedPtr<FileInfo>;
  using FileMap = std::map<std::string, FileInfoSPtr>;
  using HandleMap = std::map<const SplFileHnd *, FileInfo *>;

  // Holds the mutex for one operation. The mutex is not re-entrant: when
  // the caller already holds it (use_mutex), the operation runs under the
  // caller's lock.
  class Lock {
  public:
    explicit Lock(const kiv::sys::Mutex &mutex);
    ~Lock();
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

  private:
    const kiv::sys::Mutex &_mutex;
    bool _locked_flag = false;
  };

  enum class CreateKind { COPY, NEW };

  // Logs "<op_name>(): Unknown file handle (0x…)" and raises when the
  // handle is not open here.
  FileInfo &find_file_for_handle(const SplFileHnd &hnd, const char *op_name_0) const;
  FileMap::iterator find_file_for_info(const FileInfo &info);
  int count_file_uses(const FileInfo &info) const;
  static std::string make_key(const char *path_0);
  bool check_handle_free(const SplFileHnd &hnd, const char *op_name_0) const;
  int create(CreateKind kind, SplFileHnd &hnd, const char *path_0, const SplFileExtData *ext_data_ptr,
             const SplFileFmtDesc *fmt_desc_ptr, std::int64_t len);

  kiv::sys::Mutex &_mutex; // owned by the caller
  FileMap _file_map;
  HandleMap _handle_map;
  SplFileFmtMgr _fmt_mgr;
  SplFileFmtFactoryWav _fmt_fact_wav;
};

} // namespace kiv::mesk
