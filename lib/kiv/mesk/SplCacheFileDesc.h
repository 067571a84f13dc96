#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/mesk/SplFileHnd.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace kiv::mesk {

// One file opened in the sample cache: its handle, block geometry and the
// cell holding each block. The real-time side grows _length and changes the
// recording cell entry of a file being created; the control side reads them.
class SplCacheFileDesc {
public:
  using SPtr = kiv::mem::SharedPtr<SplCacheFileDesc>;
  // Per block, the index of the cell holding it or -1; for a file being
  // created, one entry: its current recording cell.
  using CellIndexList = std::vector<std::int32_t>;

  SplCacheFileDesc() = default;
  SplCacheFileDesc(const SplCacheFileDesc &) = delete;
  SplCacheFileDesc &operator=(const SplCacheFileDesc &) = delete;
  virtual ~SplCacheFileDesc() = default;

  void set_as_open(const std::string &pathname, std::int32_t id, std::int32_t cell_size, bool creating_flag);
  void set_as_close();
  bool is_open() const { return _nbr_chn > 0; }

  std::int64_t compute_block_pos(std::int32_t block) const { return std::int64_t(block) * _block_frame_len; }
  void compute_block_covering(std::int32_t &first, std::int32_t &count, std::int64_t pos, std::int32_t len) const;

  std::int32_t get_rec_cell_index() const { return _cell_index_list[0]; }
  void set_rec_cell_index(std::int32_t index) { _cell_index_list[0] = index; }
  // Real-time: true when the current block became complete.
  bool push_new_data(std::int32_t nbr_frames);

  const std::string &get_pathname() const { return _pathname; }
  std::int32_t get_id() const { return _id; }
  SplFileHnd &use_handle() { return _file_handle; }
  std::int32_t get_nbr_chn() const { return _nbr_chn; }
  double get_sample_freq() const { return _sample_freq; }
  std::int64_t get_length() const { return _length.load(std::memory_order_relaxed); }
  std::int32_t get_block_frame_len() const { return _block_frame_len; }
  bool is_creating() const { return _creating_flag; }
  CellIndexList &use_cell_index_list() { return _cell_index_list; }
  const CellIndexList &use_cell_index_list() const { return _cell_index_list; }

  // First failed write of recorded data (0 when none); control side only.
  int get_first_write_err() const { return _first_write_err; }
  void note_write_err(int err) {
    if (_first_write_err == 0) {
      _first_write_err = err;
    }
  }

private:
  std::string _pathname;
  std::int32_t _id = -1;
  SplFileHnd _file_handle;
  std::atomic<std::int64_t> _length{-1};
  double _sample_freq = -1.0;
  std::int32_t _block_frame_len = -1;
  std::int32_t _nbr_chn = -1;
  bool _creating_flag = false;
  CellIndexList _cell_index_list;
  int _first_write_err = 0;
};

} // namespace kiv::mesk
