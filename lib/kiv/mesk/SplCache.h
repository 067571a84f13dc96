#pragma once

#include "kiv/mesk/SplCacheBkgInterface.h"
#include "kiv/mesk/SplCacheCellList.h"
#include "kiv/mesk/SplCacheFilePool.h"
#include "kiv/mesk/SplCacheIterators.h"
#include "kiv/mesk/SplCacheMemPool.h"
#include "kiv/mesk/SplCacheRtInterface.h"
#include "kiv/mesk/SplCacheStat.h"
#include "kiv/mesk/SplFileBitFmt.h"
#include "kiv/mesk/SplFileFmt.h"
#include "kiv/sys/Mutex.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::sys {
class UtcTime;
}

namespace kiv::mesk {

class SplFileExtData;
class SplFileFmtCustomInterface;
class SplFileFmtDesc;
class SplFileMgr;

// The engine's in-memory cache of sample data (see README.md).
//
// Threads and locks: control operations and the background pass run under
// the cache mutex (taken first), and change anything the real-time side sees
// only under the real-time mutex, briefly, never around disk I/O. The
// real-time side (SplCacheRtInterface) runs while the engine holds the
// real-time mutex for the cycle and takes only _mutex_read / _mutex_write.
// Results are 0 or a negative kiv::mesk::Err.
class SplCache : public SplCacheBkgInterface, public SplCacheRtInterface {
public:
  using DataType = float;

  static constexpr std::int32_t INVALID_ID = -1;
  // Recording cells examined per hold of the real-time mutex by close_file.
  static constexpr int MAX_STRIDE = 16;
  // Frames loaded by one background pass before it yields.
  static constexpr std::int64_t _max_samples_read_per_pass = 6144000;
  static constexpr std::int32_t DEFAULT_CELL_SIZE = 16384;
  // Failed loads of one block in a row before its cell is given up.
  static constexpr int MAX_READ_FAILURES = 3;

  SplCache(kiv::sys::Mutex &mutex_rt, kiv::sys::Mutex &mutex_cache, SplFileMgr &file_mgr);
  ~SplCache() override;
  SplCache(const SplCache &) = delete;
  SplCache &operator=(const SplCache &) = delete;

  // Memory in floats. set_memory is refused (Err_FILE_ALREADY_OPENED) while
  // a file is open: their block geometry follows the cell size.
  int set_memory(std::int64_t mem_norm, std::int64_t mem_rec, std::int32_t cell_size);
  int add_memory(std::int64_t mem_norm, std::int64_t mem_rec);
  void collect_statistics(SplCacheStat &stat) const;

  int lock_data(std::int32_t file_id, std::int64_t pos, std::int32_t len);
  int unlock_data(std::int32_t file_id);
  int invalidate_data(std::int32_t file_id, std::int64_t pos, std::int32_t len);

  int open_file(std::int32_t &file_id, const std::string &pathname, bool write_flag);
  int create_file_copy(std::int32_t &file_id, const std::string &pathname, const SplFileExtData &ext_data);
  int create_file_new(std::int32_t &file_id, const std::string &pathname, const SplFileFmtDesc &fmt);
  // The handle's result, or the first failed write of recorded data.
  int validate_new_data(std::int32_t file_id);
  // Writes back recorded cells, frees the file's cells and closes it; the
  // result is the first failed write, else the close's.
  int close_file(std::int32_t file_id);

  int get_length(std::int32_t file_id, std::int64_t &len) const;
  int get_nbr_chn(std::int32_t file_id, int &nbr_chn) const;
  int get_sample_freq(std::int32_t file_id, double &sample_freq) const;
  int get_sample_format(std::int32_t file_id, SplFileBitFmt &fmt) const;
  int get_file_format(std::int32_t file_id, SplFileFmt &fmt) const;
  int get_data_provider(std::int32_t file_id, SplFileFmtCustomInterface *&provider_ptr) const;
  int read_ext_data(std::int32_t file_id, SplFileExtData &ext_data);
  int get_dates(std::int32_t file_id, kiv::sys::UtcTime &creation, kiv::sys::UtcTime &modification);
  int set_dates(std::int32_t file_id, const kiv::sys::UtcTime &creation, const kiv::sys::UtcTime &modification);
  bool is_file_existing(std::int32_t file_id) const;
  void list_open_files(std::vector<std::int32_t> &ids) const;

  std::int32_t get_cell_size() const { return _cell_size; }

protected:
  bool do_run_slice() override;
  int do_prefetch_data(std::int32_t file_id, std::int64_t pos, std::int32_t len) override;
  int do_get_data(std::int32_t file_id, std::int64_t pos, std::int32_t len, SplCacheIteratorRead &it) override;
  int do_push_data(std::int32_t file_id, std::int32_t len, SplCacheIteratorWrite &it) override;

private:
  friend class SplCacheIteratorRead;
  friend class SplCacheIteratorWrite;
  friend class SplCacheTestAccess;

  enum class Kind { OPEN, COPY, NEW };

  int add_memory_internal(std::int64_t mem_norm, std::int64_t mem_rec, std::int32_t cell_size);
  int open_common(Kind kind, std::int32_t &file_id, const std::string &pathname, bool write_flag,
                  const SplFileExtData *ext_ptr, const SplFileFmtDesc *fmt_ptr);
  // Common checks of lock and invalidate; logs with op_0's messages.
  int check_range(const char *op_0, std::int32_t file_id, std::int64_t pos, std::int32_t len,
                  SplCacheFileDesc::SPtr &desc) const;
  // Runs fn on the open file's description under the cache mutex and
  // answers its code; Err_UNKNOWN_FILE_ID (logged with op_0) without one.
  template <typename Fn>
  int with_file(const char *op_0, std::int32_t file_id, Fn &&fn) const;
  void check_cells_write();
  bool check_cells_read();
  void write_rec_cell(SplCacheFileDesc &desc, std::int32_t block, std::int32_t len, const DataType *data_ptr,
                      const char *op_0);

  void init_and_add_new_cell(std::int32_t index, SplCacheCell::Type type);
  void free_normal_cell(std::int32_t index);
  void refresh_cell(std::int32_t index);
  std::int32_t use_lru_cell();
  std::int32_t free_and_use_lru_cell();
  void unlock_cells(SplCacheFileDesc &desc);
  SplCacheCell &use_cell(std::int32_t index) { return *_mem_pool.use_cell_list()[std::size_t(index)]; }
  const SplCacheCell &use_cell(std::int32_t index) const { return *_mem_pool.use_cell_list()[std::size_t(index)]; }
  bool check_cell_list_rec_used() const;
  std::int32_t generate_new_id() { return ++_last_generated_id; }

  // Real-time helpers.
  void start_read(SplCacheIteratorRead &it);
  void find_read_cell(SplCacheIteratorRead &it);
  void find_write_cell(SplCacheIteratorWrite &it);
  SplCacheCell *update_or_reserve_rec_cell(SplCacheFileDesc &desc, std::int32_t block_index, std::int64_t end_pos,
                                           std::int32_t &nbr_frames);

  SplFileMgr &_file_mgr;
  kiv::sys::Mutex &_mutex_cache;
  kiv::sys::Mutex &_mutex_rt;
  kiv::sys::Mutex _mutex_read;
  kiv::sys::Mutex _mutex_write;
  SplCacheMemPool _mem_pool;
  SplCacheFilePool _file_pool;
  SplCacheCellList _cell_list_norm;
  SplCacheCellList _cell_list_rec_free;
  SplCacheCellList _cell_list_rec_used;
  std::int32_t _cell_size = DEFAULT_CELL_SIZE;
  std::int32_t _last_generated_id = 0;
};

} // namespace kiv::mesk
