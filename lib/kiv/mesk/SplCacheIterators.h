#pragma once

#include "kiv/mesk/SplCacheCell.h"

#include <algorithm>
#include <cstdint>

namespace kiv::mesk {

class SplCache;
class SplCacheFileDesc;

// Walks the full cells of a range read through SplCache::get_data, within
// one processing cycle. Real-time safe. Frames without a full cell are not
// delivered: get_data_pos_file shows the gap.
class SplCacheIteratorRead {
public:
  SplCacheIteratorRead() = default;
  SplCacheIteratorRead(const SplCacheIteratorRead &) = default;
  SplCacheIteratorRead &operator=(const SplCacheIteratorRead &) = default;
  virtual ~SplCacheIteratorRead() = default;

  bool is_rem_elt() const { return _nbr_blocks > 0; }
  std::int64_t get_frame_pos() const { return _frame_pos; }
  std::int32_t get_frame_len() const { return _frame_len; }
  std::int64_t get_data_pos_file() const { return std::max(_cell_pos, _frame_pos); }
  std::int32_t get_data_pos_cell() const { return _frame_pos > _cell_pos ? std::int32_t(_frame_pos - _cell_pos) : 0; }
  std::int32_t get_data_len() const {
    const std::int64_t end = std::min(_cell_pos + _cell_data.get_content_len(), _frame_pos + _frame_len);
    return std::int32_t(end - get_data_pos_file());
  }
  const SplCacheCell &use_cell() const { return _cell_data; }
  void iterate();

private:
  friend class SplCache;

  std::int64_t _frame_pos = -1;
  std::int32_t _frame_len = -1;
  std::int32_t _block_pos = -1;
  std::int32_t _nbr_blocks = -1;
  SplCacheFileDesc *_file_desc_ptr = nullptr;
  SplCache *_cache_ptr = nullptr;
  SplCacheCell _cell_data;
  std::int64_t _cell_pos = -1;
};

// Walks the recording cells that SplCache::push_data reserved for one
// cycle's frames; the caller writes straight into them. Real-time safe.
class SplCacheIteratorWrite {
public:
  SplCacheIteratorWrite() = default;
  SplCacheIteratorWrite(const SplCacheIteratorWrite &) = default;
  SplCacheIteratorWrite &operator=(const SplCacheIteratorWrite &) = default;
  virtual ~SplCacheIteratorWrite() = default;

  bool is_rem_elt() const { return _nbr_blocks > 0; }
  std::int64_t get_frame_pos() const { return _frame_pos; }
  std::int32_t get_frame_len() const { return _frame_len; }
  std::int64_t get_data_pos_file() const { return std::max(_cell_pos, _frame_pos); }
  std::int32_t get_data_pos_cell() const { return _frame_pos > _cell_pos ? std::int32_t(_frame_pos - _cell_pos) : 0; }
  std::int32_t get_data_len() const {
    const std::int64_t end = std::min(_cell_pos + _cell_ptr->get_content_len(), _frame_pos + _frame_len);
    return std::int32_t(end - get_data_pos_file());
  }
  SplCacheCell &use_cell() const { return *_cell_ptr; }
  void iterate();

private:
  friend class SplCache;

  std::int64_t _frame_pos = -1;
  std::int32_t _frame_len = -1;
  std::int32_t _block_pos = -1;
  std::int32_t _nbr_blocks = -1;
  SplCacheFileDesc *_file_desc_ptr = nullptr;
  SplCache *_cache_ptr = nullptr;
  SplCacheCell *_cell_ptr = nullptr;
  std::int64_t _cell_pos = -1;
};

} // namespace kiv::mesk
