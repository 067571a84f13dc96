#pragma once

#include "kiv/math/fnc.h"

#include <algorithm>
#include <cmath>

namespace kiv::dsp {

template <class IM, class FP, class OP>
FilterComb<IM, FP, OP>::FilterComb() {
  update_buffer();
  update_interpolator();
}

template <class IM, class FP, class OP>
float FilterComb<IM, FP, OP>::clamp_freq(float freq) const {
  if (!(freq >= _min_freq)) {
    return _min_freq;
  }
  return std::min(freq, get_max_freq());
}

template <class IM, class FP, class OP>
void FilterComb<IM, FP, OP>::set_sample_freq(float fs) {
  _sample_freq = fs;
  update_buffer();
  _freq = clamp_freq(_freq);
  update_interpolator();
}

template <class IM, class FP, class OP>
void FilterComb<IM, FP, OP>::set_min_freq(float freq) {
  _min_freq = freq;
  update_buffer();
  _freq = clamp_freq(_freq);
  update_interpolator();
}

template <class IM, class FP, class OP>
void FilterComb<IM, FP, OP>::set_freq(float freq) {
  _freq = clamp_freq(freq);
  update_interpolator();
}

template <class IM, class FP, class OP>
void FilterComb<IM, FP, OP>::set_feedback(float fdbk) {
  _feedback = fdbk;
  for (int i = 0; i < 4; ++i) {
    _interp_final[i] = _interp_base[i] * _feedback;
  }
}

template <class IM, class FP, class OP>
void FilterComb<IM, FP, OP>::update_buffer() {
  _buf.set_max_time(math::Approx::ceil_int(_sample_freq / _min_freq) + 2);
}

template <class IM, class FP, class OP>
void FilterComb<IM, FP, OP>::set_period(float period, float fir[4]) {
  _period_int = math::Approx::ceil_int(period);
  _buf.set_time(_period_int);
  IM::make_interpolator(fir, float(_period_int) - period);
}

template <class IM, class FP, class OP>
void FilterComb<IM, FP, OP>::update_interpolator() {
  _period = _sample_freq / _freq + float(IM::get_delay());
  set_period(_period, _interp_base);
  set_feedback(_feedback);
}

template <class IM, class FP, class OP>
float FilterComb<IM, FP, OP>::process_sample(float x) {
  const float fdbk = _fdbk_proc.process_sample(_buf.read_sample(_interp_final));
  const float y = fdbk + x;
  _buf.write_sample(y);
  _buf.step_one_sample();
  return _out_proc.process_sample(y);
}

template <class IM, class FP, class OP>
void FilterComb<IM, FP, OP>::process_block(float dst_ptr[], const float src_ptr[], long nbr_spl) {
  for (long i = 0; i < nbr_spl; ++i) {
    dst_ptr[i] = process_sample(src_ptr[i]);
  }
}

template <class IM, class FP, class OP>
void FilterComb<IM, FP, OP>::process_block_vff(float dst_ptr[], const float src_ptr[], long nbr_spl, float freq,
                                               float feedback) {
  if (nbr_spl <= 0) {
    return;
  }
  freq = clamp_freq(freq);
  const float period_end = _sample_freq / freq + float(IM::get_delay());
  VariableFreqFeedbackData v;
  v._cur_feedback = _feedback;
  v._feedback_step = (feedback - _feedback) / float(nbr_spl);
  v._cur_period = _period;
  v._period_step = (period_end - _period) / float(nbr_spl);
  float fir[4];
  for (long i = 0; i < nbr_spl; ++i) {
    set_period(v._cur_period, fir);
    const float fdbk = _fdbk_proc.process_sample(v._cur_feedback * _buf.read_sample(fir));
    const float y = fdbk + src_ptr[i];
    _buf.write_sample(y);
    _buf.step_one_sample();
    dst_ptr[i] = _out_proc.process_sample(y);
    v._cur_feedback += v._feedback_step;
    v._cur_period += v._period_step;
  }
  _freq = freq;
  _feedback = feedback;
  update_interpolator();
}

template <class IM, class FP, class OP>
void FilterComb<IM, FP, OP>::clear_buffers() {
  _buf.clear_buffers();
}

} // namespace kiv::dsp
