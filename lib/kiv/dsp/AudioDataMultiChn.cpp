#include "kiv/dsp/AudioDataMultiChn.h"

#include "kiv/odbg/Log.h"

#include <algorithm>

namespace kiv::dsp {

AudioDataMultiChn::AudioDataMultiChn(int nbr_chn) : _nbr_chn(clamp_nbr_chn(nbr_chn, "AudioDataMultiChn")) {}

AudioDataMultiChn::AudioDataMultiChn(const AudioDataMultiChn &other)
    : _nbr_chn(other._nbr_chn), _activity(other._activity) {
  std::copy(other._chn_list, other._chn_list + _nbr_chn, _chn_list);
}

AudioDataMultiChn &AudioDataMultiChn::operator=(const AudioDataMultiChn &other) {
  if (&other != this) {
    _nbr_chn = other._nbr_chn;
    _activity = other._activity;
    std::copy(other._chn_list, other._chn_list + _nbr_chn, _chn_list);
  }
  return *this;
}

void AudioDataMultiChn::set_nbr_chn(int nbr_chn) {
  nbr_chn = clamp_nbr_chn(nbr_chn, "set_nbr_chn");
  std::fill(_chn_list + std::min(_nbr_chn, nbr_chn), _chn_list + nbr_chn, nullptr);
  _nbr_chn = nbr_chn;
}

void AudioDataMultiChn::set_all(int nbr_chn, float *const *buf_list_ptr, long offset) {
  _nbr_chn = clamp_nbr_chn(nbr_chn, "set_all");
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    _chn_list[chn] = buf_list_ptr[chn] + offset;
  }
}

bool AudioDataMultiChn::is_valid() const {
  return std::all_of(_chn_list, _chn_list + _nbr_chn, [](const float *buf_ptr) { return buf_ptr != nullptr; });
}

// The pointer array has room for MAX_NBR_CHN channels and no more; a larger
// count would make every later access run past it.
int AudioDataMultiChn::clamp_nbr_chn(int nbr_chn, const char *fnc_name_0) {
  const int clamped = std::clamp(nbr_chn, 0, int(MAX_NBR_CHN));
  if (clamped != nbr_chn) {
    // The cached path: sets are resized on audio threads too.
    KIV_LOG_CACHE(kiv::odbg::Debugger::Level_ERROR,
                  "AudioDataMultiChn::%1%(): Number of channels %2% out of range, clamped to %3%.", fnc_name_0, nbr_chn,
                  clamped);
  }
  return clamped;
}

} // namespace kiv::dsp
