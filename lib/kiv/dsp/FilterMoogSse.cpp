#include "kiv/dsp/FilterMoogSse.h"

#include "kiv/dsp/FilterMoogTools.h"

#include <cmath>

namespace kiv::dsp {

namespace {

// The output gain reaches its target at the same pace at every rate.
constexpr float LERP_RATE = 1378.125f;

} // namespace

FilterMoogSse::FilterMoogSse() : _y(_mm_setzero_ps()) {
  const FilterMoogTools::Coefs c = FilterMoogTools::update_internal_variables(_freq, _fs, 0);
  _g = c._g;
  _p = c._p;
}

void FilterMoogSse::set_sample_freq(float fs) {
  _fs = fs;
  _lerp_step = LERP_RATE / fs;
}

void FilterMoogSse::update_eq() {
  const FilterMoogTools::Coefs c = FilterMoogTools::update_internal_variables(_freq, _fs, _reso);
  _g = c._g;
  _p = c._p;
  _r = c._r;
  _out_gain = c._out_gain;
}

void FilterMoogSse::set_freq_and_update_eq_fast(float freq) {
  _freq = freq;
  const FilterMoogTools::Coefs c = FilterMoogTools::update_internal_variables_fast(freq, _fs, _reso);
  _g = c._g;
  _p = c._p;
  _r = c._r;
  _out_gain = c._out_gain;
}

float FilterMoogSse::process_sample(float x) {
  _out_gain_cur += (_out_gain - _out_gain_cur) * _lerp_step;

  x -= FilterMoogTools::shape_fdbk(_mm_cvtss_f32(_mm_shuffle_ps(_y, _y, _MM_SHUFFLE(3, 3, 3, 3)))) * _r;

  alignas(16) float y_arr[4];
  _mm_store_ps(y_arr, FilterMoogTools::limit_stages(_y));

  const float y0 = (_x + x) * _g - _p * y_arr[0];
  const float y1 = (y_arr[0] + y0) * _g - _p * y_arr[1];
  const float y2 = (y_arr[1] + y1) * _g - _p * y_arr[2];
  const float y3 = (y_arr[2] + y2) * _g - _p * y_arr[3];
  _y = _mm_setr_ps(y0, y1, y2, y3);
  _x = x;

  return y3 * _out_gain_cur;
}

void FilterMoogSse::process_block(float dst_ptr[], const float src_ptr[], long nbr_spl) {
  for (long pos = 0; pos < nbr_spl; ++pos) {
    dst_ptr[pos] = process_sample(src_ptr[pos]);
  }
}

void FilterMoogSse::process_block(float buf_ptr[], long nbr_spl) { process_block(buf_ptr, buf_ptr, nbr_spl); }

void FilterMoogSse::process_block_fm(float dst_ptr[], const float src_ptr[], const float freq_arr[], long nbr_spl) {
  for (long pos = 0; pos < nbr_spl; ++pos) {
    set_freq_and_update_eq_fast(freq_arr[pos]);
    dst_ptr[pos] = process_sample(src_ptr[pos]);
  }
}

void FilterMoogSse::clear_buffers() {
  _y = _mm_setzero_ps();
  _x = 0;
}

bool FilterMoogSse::check_denormal() const {
  alignas(16) float y_arr[4];
  _mm_store_ps(y_arr, _y);
  for (float v : y_arr) {
    if (std::fpclassify(v) == FP_SUBNORMAL) {
      return false;
    }
  }
  return std::fpclassify(_x) != FP_SUBNORMAL;
}

} // namespace kiv::dsp
