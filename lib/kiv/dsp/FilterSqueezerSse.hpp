#pragma once

#include "kiv/dsp/FilterMoogTools.h"

#include <algorithm>
#include <cmath>

namespace kiv::dsp {

template <class Op>
FilterSqueezerSse<Op>::FilterSqueezerSse() : _s(_mm_setzero_ps()) {
  const FilterMoogTools::Coefs c = FilterMoogTools::update_internal_variables(_freq, _fs, 0);
  _g = c._g;
  _a = c._p;
}

template <class Op>
void FilterSqueezerSse<Op>::set_sample_freq(float fs) {
  _fs = fs;
  _gs = 1378.125f / fs;
}

template <class Op>
void FilterSqueezerSse<Op>::set_fatness(float fatness) {
  _fatness = fatness;
  _q = std::max(fatness, 1.0f / 1024);
  _inv_q = 1 / _q;
  const float thin = 1 - fatness;
  _mix = 1.5f * (1 - thin * thin * thin);
  _op.config(_reso, _fatness);
}

template <class Op>
void FilterSqueezerSse<Op>::set_coefs(float g, float a, float k, float gc) {
  _g = g;
  _a = a;
  _k = k;
  _gc = gc;
}

template <class Op>
void FilterSqueezerSse<Op>::update_eq() {
  const FilterMoogTools::Coefs c = FilterMoogTools::update_internal_variables(_freq, _fs, _reso);
  set_coefs(c._g, c._p, c._r, c._out_gain);
  _op.config(_reso, _fatness);
}

template <class Op>
void FilterSqueezerSse<Op>::set_freq_and_update_eq_fast(float freq) {
  _freq = freq;
  const FilterMoogTools::Coefs c = FilterMoogTools::update_internal_variables_fast(freq, _fs, _reso);
  set_coefs(c._g, c._p, c._r, c._out_gain);
}

template <class Op>
float FilterSqueezerSse<Op>::process_sample(float x) {
  _gout += (_gc - _gout) * _gs;

  alignas(16) float s_arr[4];
  _mm_store_ps(s_arr, _s);
  float f = _k * FilterMoogTools::shape_fdbk(s_arr[3]);
  f += (_q * std::nearbyint(f * _inv_q) - f) * _mix;
  x -= f;

  s_arr[2] = _op.process_sample(s_arr[2]);
  _mm_store_ps(s_arr, FilterMoogTools::limit_stages(_mm_load_ps(s_arr)));

  const float s0 = _g * (_u1 + x) - _a * s_arr[0];
  const float s1 = _g * (s_arr[0] + s0) - _a * s_arr[1];
  const float s2 = _g * (s_arr[1] + s1) - _a * s_arr[2];
  const float s3 = _g * (s_arr[2] + s2) - _a * s_arr[3];
  _s = _mm_setr_ps(s0, s1, s2, s3);
  _u1 = x;

  return s3 * _gout;
}

template <class Op>
void FilterSqueezerSse<Op>::process_block(float buf_ptr[], long nbr_spl) {
  for (long pos = 0; pos < nbr_spl; ++pos) {
    buf_ptr[pos] = process_sample(buf_ptr[pos]);
  }
}

template <class Op>
void FilterSqueezerSse<Op>::clear_buffers() {
  _s = _mm_setzero_ps();
  _u1 = 0;
}

} // namespace kiv::dsp
