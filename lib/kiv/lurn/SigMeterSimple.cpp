#include "kiv/lurn/SigMeterSimple.h"

#include <algorithm>
#include <cmath>

namespace kiv::lurn {

void SigMeterSimple::do_set_mutex(kiv::sys::Mutex &) {}

int SigMeterSimple::do_setup_audio(const PinList &, double sample_freq) {
  _mult = std::exp(-1.0 / (sample_freq * double(0.1f)));
  return 0;
}

void SigMeterSimple::do_activate(bool flag) {
  _active_flag = flag;
  if (!flag) {
    _level = 0;
  }
}

void SigMeterSimple::do_process(const AudioNodePinList &pin_list, const std::vector<AudioProcPinBufInfo> &buf_list,
                                long nbr_spl) {
  if (!_active_flag) {
    return;
  }
  float peak = 0;
  for (int pin = 0; pin < pin_list.get_nbr_pins(); ++pin) {
    const int buf_index = pin_list.use_pin(pin).get_buf_list_index();
    if (buf_index < 0 || buf_index >= int(buf_list.size())) {
      continue;
    }
    const kiv::dsp::AudioDataMultiChn &data = buf_list[size_t(buf_index)]._buf_ptr_list;
    if (data.get_activity() != kiv::dsp::AudioDataMultiChn::Activity_NORMAL) {
      continue;
    }
    for (int chn = 0; chn < data.get_nbr_chn(); ++chn) {
      const float *src_ptr = data.use_chn_ro(chn);
      if (src_ptr == nullptr) {
        continue;
      }
      for (long pos = 0; pos < nbr_spl; ++pos) {
        peak = std::max(peak, std::fabs(src_ptr[pos]));
      }
    }
  }
  if (peak > _level) {
    _level = peak;
    return;
  }
  // _mult to the power nbr_spl by repeated squaring.
  double factor = 1;
  double sq = _mult;
  for (unsigned long n = static_cast<unsigned long>(std::max(nbr_spl, 0L)); n != 0; n >>= 1) {
    if ((n & 1) != 0) {
      factor *= sq;
    }
    sq *= sq;
  }
  _level *= factor;
}

} // namespace kiv::lurn
