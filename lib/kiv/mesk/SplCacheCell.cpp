#include "kiv/mesk/SplCacheCell.h"

#include <algorithm>

namespace kiv::mesk {

void SplCacheCell::init(Type type) {
  _type = type;
  free_cell();
}

void SplCacheCell::free_cell() {
  _status = Status_FREE;
  _file_id = 0;
  _block_index = -1;
  _nbr_chn = -1;
  _content_len = 0;
  _read_flag = false;
  _fail_count = 0;
}

void SplCacheCell::request_data(bool lock_flag, std::int32_t file_id, std::int32_t block_index, std::int32_t nbr_chn,
                                std::int64_t file_len) {
  if (file_id != _file_id || block_index != _block_index) {
    _fail_count = 0;
  }
  _type = lock_flag ? Type_LOCKED : Type_NORMAL;
  _status = Status_REQUESTED;
  _file_id = file_id;
  _block_index = block_index;
  _nbr_chn = nbr_chn;
  const std::int64_t fpc = get_frames_per_cell();
  _content_len = std::int32_t(std::clamp<std::int64_t>(file_len - get_block_start(), 0, fpc));
}

std::int32_t SplCacheCell::start_rec(std::int32_t file_id, std::int32_t block_index, std::int32_t nbr_chn,
                                     std::int64_t end_pos) {
  _file_id = file_id;
  _block_index = block_index;
  _nbr_chn = nbr_chn;
  _status = Status_REQUESTED;
  _fail_count = 0;
  const std::int64_t fpc = get_frames_per_cell();
  const std::int64_t len = end_pos - get_block_start();
  if (len < fpc) {
    _content_len = std::int32_t(std::max<std::int64_t>(len, 0));
  } else {
    _content_len = std::int32_t(fpc);
    _status = Status_FULL;
  }
  return _content_len;
}

std::int32_t SplCacheCell::extend_rec(std::int64_t end_pos) {
  const std::int64_t fpc = get_frames_per_cell();
  std::int64_t add = end_pos - (get_block_start() + _content_len);
  if (add < 0) {
    add = 0;
  }
  if (_content_len + add >= fpc) {
    add = fpc - _content_len;
    _content_len = std::int32_t(fpc);
    _status = Status_FULL;
  } else {
    _content_len += std::int32_t(add);
  }
  return std::int32_t(add);
}

} // namespace kiv::mesk
