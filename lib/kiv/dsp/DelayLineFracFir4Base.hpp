#pragma once

#include <algorithm>

namespace kiv::dsp {

template <class T>
DelayLineFracFir4Base<T>::DelayLineFracFir4Base() {
  // Rates of 1: times in samples.
  _buf.set_sample_freq(1);
  _buf.set_extra_len(FIR_LEN);
  _buf.set_max_delay_time(double(_delay_time_max));
  clear_buffers();
}

template <class T>
void DelayLineFracFir4Base<T>::set_max_time(long nbr_spl) {
  _delay_time_max = std::max(nbr_spl, long(FIR_LEN));
  _buf.set_max_delay_time(double(_delay_time_max));
  _delay_time_int = std::min(_delay_time_int, _delay_time_max);
  clear_buffers();
}

template <class T>
void DelayLineFracFir4Base<T>::set_time(long nbr_spl) {
  _delay_time_int = std::clamp(nbr_spl, long(FIR_LEN), _delay_time_max);
}

template <class T>
void DelayLineFracFir4Base<T>::clear_buffers() {
  _buf.clear_buffers();
  _write_pos = 0;
}

} // namespace kiv::dsp
