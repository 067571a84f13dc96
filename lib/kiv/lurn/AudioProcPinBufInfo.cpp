#include "kiv/lurn/AudioProcPinBufInfo.h"

#include <algorithm>

namespace kiv::lurn {

AudioProcPinBufInfo::AudioProcPinBufInfo() : _ref_count(0) {
  std::fill(std::begin(_buf_index_list), std::end(_buf_index_list), -1);
}

AudioProcPinBufInfo::AudioProcPinBufInfo(const AudioProcPinBufInfo &other)
    : _buf_ptr_list(other._buf_ptr_list),
      _ref_count(int(other._ref_count)),
      _nbr_active_chn(other._nbr_active_chn),
      _trash_flag(other._trash_flag),
      _static_flag(other._static_flag) {
  std::copy(std::begin(other._buf_index_list), std::end(other._buf_index_list), std::begin(_buf_index_list));
}

AudioProcPinBufInfo &AudioProcPinBufInfo::operator=(const AudioProcPinBufInfo &other) {
  if (&other != this) {
    _buf_ptr_list = other._buf_ptr_list;
    std::copy(std::begin(other._buf_index_list), std::end(other._buf_index_list), std::begin(_buf_index_list));
    _ref_count = int(other._ref_count);
    _nbr_active_chn = other._nbr_active_chn;
    _trash_flag = other._trash_flag;
    _static_flag = other._static_flag;
  }
  return *this;
}

} // namespace kiv::lurn
