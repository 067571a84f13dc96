#include "kiv/gesk/SilenceOpt.h"

namespace kiv::gesk {

void SilenceOpt::set_pin_conf(int nbr_pins_in, int nbr_pins_out) {
  _nbr_pins_in = nbr_pins_in;
  _nbr_pins_out = nbr_pins_out;
}

void SilenceOpt::set_sample_freq(double fs) {
  _sample_freq = fs;
  update_tail_len();
}

void SilenceOpt::set_tail_sec(double dur) {
  _tail_dur_sec = dur;
  update_tail_len();
}

void SilenceOpt::set_tail_spl(long len) {
  _tail_dur_spl = len;
  update_tail_len();
}

void SilenceOpt::retrig_sound() {
  _tail_pos = 0;
  _proc_flag = true;
}

void SilenceOpt::update_tail_len() {
  const double spl = _tail_dur_sec * _sample_freq;
  // Out-of-range times are taken as no tail rather than overflowing.
  const long from_sec = (spl >= 0 && spl < 1.0e15) ? long(spl) : 0;
  _tail_len = from_sec + _tail_dur_spl;
}

bool SilenceOpt::check_activity(kiv::smev::PinDir dir) const {
  const int nbr_pins = (dir == kiv::smev::PinDir_IN) ? _nbr_pins_in : _nbr_pins_out;
  const kiv::smev::PluginDsp::PinData *const pin_arr = _proc_info_ptr->port[dir].pin_ptr;
  if (pin_arr == nullptr) {
    return false;
  }
  for (int pin = 0; pin < nbr_pins; ++pin) {
    if (pin_arr[pin].activity == kiv::smev::PluginDsp::BufferActivity_NORMAL) {
      return true;
    }
  }
  return false;
}

void SilenceOpt::process_beg(ProcessInfo &info, long nbr_spl) {
  _proc_info_ptr = &info;
  const bool in_active = check_activity(kiv::smev::PinDir_IN);
  const bool out_active = check_activity(kiv::smev::PinDir_OUT);
  long block_len = nbr_spl;
  if (in_active) {
    _tail_pos = 0;
    block_len = 0;
  }
  // An active input is always processed, also without a tail.
  _proc_flag = in_active || out_active || _tail_pos < _tail_len;
  _tail_pos += block_len;
}

void SilenceOpt::process_end() {
  if (!_proc_flag && _proc_info_ptr != nullptr) {
    kiv::smev::PluginDsp::PinData *const pin_arr = _proc_info_ptr->port[kiv::smev::PinDir_OUT].pin_ptr;
    for (int pin = 0; pin_arr != nullptr && pin < _nbr_pins_out; ++pin) {
      if (pin_arr[pin].activity != kiv::smev::PluginDsp::BufferActivity_SILENT) {
        pin_arr[pin].activity = kiv::smev::PluginDsp::BufferActivity_SILENT_DEFERRED;
      }
    }
  }
  _proc_info_ptr = nullptr;
}

} // namespace kiv::gesk
