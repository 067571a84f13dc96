#include "kiv/mesk/SplCacheFileDesc.h"

namespace kiv::mesk {

void SplCacheFileDesc::set_as_open(const std::string &pathname, std::int32_t id, std::int32_t cell_size,
                                   bool creating_flag) {
  _pathname = pathname;
  _id = id;
  _creating_flag = creating_flag;
  _nbr_chn = _file_handle.get_nbr_chn();
  _sample_freq = _file_handle.get_sample_freq();
  const std::int64_t len = _file_handle.get_length();
  _length.store(len, std::memory_order_relaxed);
  _block_frame_len = cell_size / _nbr_chn;
  if (creating_flag) {
    _cell_index_list.assign(1, -1);
  } else {
    _cell_index_list.assign(std::size_t((len + _block_frame_len - 1) / _block_frame_len), -1);
  }
}

void SplCacheFileDesc::set_as_close() {
  _nbr_chn = -1;
  _id = -1;
  _pathname.clear();
}

void SplCacheFileDesc::compute_block_covering(std::int32_t &first, std::int32_t &count, std::int64_t pos,
                                              std::int32_t len) const {
  const std::int64_t first64 = pos / _block_frame_len;
  first = std::int32_t(first64);
  count = std::int32_t((pos + len - 1) / _block_frame_len - first64 + 1);
}

bool SplCacheFileDesc::push_new_data(std::int32_t nbr_frames) {
  const std::int64_t old_len = get_length();
  _length.store(old_len + nbr_frames, std::memory_order_relaxed);
  if (old_len % _block_frame_len + nbr_frames >= _block_frame_len) {
    set_rec_cell_index(-1);
    return true;
  }
  return false;
}

} // namespace kiv::mesk
