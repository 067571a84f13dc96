#include "dsp/MoogFilter.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>

namespace dsp {

namespace {

void coefs(float &fb, float &g, float &b, float &gain, float fc, float fs, float r, bool fast_flag) {
  const float a = fc / fs;
  const float k_fb = fast_flag ? 12.0f : 11.0f;
  fb = k_fb * r / (8 * a * a * a + 5 * a * a + 6 * a + 2);
  float t = 0;
  if (fast_flag) {
    const float w = 3.1415927f * a;
    const float w2 = w * w;
    t = w * (1 + w2 * (1.0f / 3 + w2 * (2.0f / 15)));
  } else {
    t = static_cast<float>(std::tan(3.14159265358979323846 * double(a)));
  }
  const float k = 1 / t;
  g = 1 / (k + 1);
  b = g * (1 - k);
  const float d = a - 0.25f;
  gain = 1 - r + r * (24 * d * d + 0.5f);
}

// The part beyond +-1 as s minus s clamped: exactly 0 within +-1, and what
// the vector build computes.
inline float sat(float s) {
  const float e = s - std::max(std::min(s, 1.0f), -1.0f);
  return s - 0.5f * e * std::fabs(e);
}

inline float feedback(float s4) {
  const float v = std::clamp(s4 + 0.125f, -1.0f, 1.0f);
  return v + v * std::fabs(v) - v * v * v - 0.138671875f;
}

} // namespace

void MoogFilterTools::update_internal_variables(float &fb, float &g, float &b, float &gain, float fc, float fs,
                                                float r) {
  coefs(fb, g, b, gain, fc, fs, r, false);
}

void MoogFilterTools::update_internal_variables_fast(float &fb, float &g, float &b, float &gain, float fc,
                                                     float fs, float r) {
  coefs(fb, g, b, gain, fc, fs, r, true);
}

// Scalar build

void MoogFilter::set_sample_freq(float fs) {
  _fs = fs;
  _gain_smooth = 1378.125f / fs;
}

void MoogFilter::update_eq() { MoogFilterTools::update_internal_variables(_fb, _g, _b, _gain_target, _fc, _fs, _r); }

void MoogFilter::set_freq_and_update_eq_fast(float fc) {
  _fc = fc;
  MoogFilterTools::update_internal_variables_fast(_fb, _g, _b, _gain_target, _fc, _fs, _r);
}

float MoogFilter::process_sample(float x) {
  _gain_cur += (_gain_target - _gain_cur) * _gain_smooth;
  const float h1 = sat(_s[0]);
  const float h2 = sat(_s[1]);
  const float h3 = sat(_s[2]);
  const float h4 = sat(_s[3]);
  const float u = x - _fb * feedback(_s[3]);
  _s[0] = _g * (_u1 + u) - _b * h1;
  _s[1] = _g * (_s[0] + h1) - _b * h2;
  _s[2] = _g * (_s[1] + h2) - _b * h3;
  _s[3] = _g * (_s[2] + h3) - _b * h4;
  _u1 = u;
  return _s[3] * _gain_cur;
}

void MoogFilter::process_block(float dst[], const float src[], long nbr_spl) {
  for (long i = 0; i < nbr_spl; ++i) {
    dst[i] = process_sample(src[i]);
  }
}

void MoogFilter::process_block_fm(float dst[], const float src[], const float freq[], long nbr_spl) {
  for (long i = 0; i < nbr_spl; ++i) {
    set_freq_and_update_eq_fast(freq[i]);
    dst[i] = process_sample(src[i]);
  }
}

bool MoogFilter::check_denormal() const {
  return !is_denormal(_u1) && std::none_of(std::begin(_s), std::end(_s), [](float s) { return is_denormal(s); });
}

void MoogFilter::clear_buffers() {
  _u1 = 0;
  std::fill(std::begin(_s), std::end(_s), 0.0f);
}

// Vector build

void MoogFilterSse::update_eq() {
  MoogFilterTools::update_internal_variables(_fb, _g, _b, _gain_target, _fc, _fs, _r);
}

void MoogFilterSse::set_freq_and_update_eq_fast(float fc) {
  _fc = fc;
  MoogFilterTools::update_internal_variables_fast(_fb, _g, _b, _gain_target, _fc, _fs, _r);
}

float MoogFilterSse::process_sample(float x) {
  _gain_cur += (_gain_target - _gain_cur) * _gain_smooth;
  const __m128 s = _mm_load_ps(_s);
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 abs_mask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  // The part beyond +-1: s - clamp(s, -1, 1), the same as the scalar form.
  const __m128 clipped = _mm_max_ps(_mm_min_ps(s, one), _mm_sub_ps(_mm_setzero_ps(), one));
  const __m128 e = _mm_sub_ps(s, clipped);
  const __m128 h = _mm_sub_ps(s, _mm_mul_ps(_mm_set1_ps(0.5f), _mm_mul_ps(e, _mm_and_ps(e, abs_mask))));
  alignas(16) float hv[4];
  _mm_store_ps(hv, h);
  const float u = x - _fb * feedback(_s[3]);
  alignas(16) float ns[4];
  ns[0] = _g * (_u1 + u) - _b * hv[0];
  ns[1] = _g * (ns[0] + hv[0]) - _b * hv[1];
  ns[2] = _g * (ns[1] + hv[1]) - _b * hv[2];
  ns[3] = _g * (ns[2] + hv[2]) - _b * hv[3];
  _mm_store_ps(_s, _mm_load_ps(ns));
  _u1 = u;
  return ns[3] * _gain_cur;
}

void MoogFilterSse::process_block(float dst[], const float src[], long nbr_spl) {
  for (long i = 0; i < nbr_spl; ++i) {
    dst[i] = process_sample(src[i]);
  }
}

void MoogFilterSse::process_block_fm(float dst[], const float src[], const float freq[], long nbr_spl) {
  for (long i = 0; i < nbr_spl; ++i) {
    set_freq_and_update_eq_fast(freq[i]);
    dst[i] = process_sample(src[i]);
  }
}

bool MoogFilterSse::check_denormal() const {
  return std::none_of(std::begin(_s), std::end(_s), [](float s) { return is_denormal(s); });
}

void MoogFilterSse::clear_buffers() {
  _u1 = 0;
  std::fill(std::begin(_s), std::end(_s), 0.0f);
}

MoogFilterPreemphasis::MoogFilterPreemphasis() {
  const float pre_b[2] = {1, 20.0f / 17};
  const float pre_a[2] = {1, 6.0f / 17};
  const float post_b[2] = {1, 0};
  const float post_a[2] = {1, 10.0f / 9};
  _pre.set_freq(10000);
  _pre.set_s_eq(pre_b, pre_a);
  _pre.transform_s_to_z();
  _post.set_freq(10000);
  _post.set_s_eq(post_b, post_a);
  _post.transform_s_to_z();
}

void MoogFilterPreemphasis::set_sample_freq(float fs) {
  _pre.set_sample_freq(fs);
  _post.set_sample_freq(fs);
}

void MoogFilterPreemphasis::clear_buffers() {
  _pre.clear_buffers();
  _post.clear_buffers();
}

} // namespace dsp
