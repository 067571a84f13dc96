#pragma once

#include "kiv/dsp/EnvFollowerRms.h"

#include <cmath>

namespace kiv::dsp {

template <class MEM>
EnvFollowerRms4Sse<MEM>::EnvFollowerRms4Sse()
    : _state(_mm_setzero_ps()), _coef_a(_mm_setzero_ps()), _coef_r(_mm_setzero_ps()) {
  update_coefs();
}

template <class MEM>
void EnvFollowerRms4Sse<MEM>::set_sample_freq(double fs) {
  if (fs > 0 && std::isfinite(fs)) {
    _sample_freq = fs;
    update_coefs();
  }
}

template <class MEM>
void EnvFollowerRms4Sse<MEM>::set_times_same(float atk, float rls) {
  _time_a = atk;
  _time_r = rls;
  update_coefs();
}

template <class MEM>
void EnvFollowerRms4Sse<MEM>::update_coefs() {
  const __m128 a = _mm_set1_ps(EnvFollowerRms::compute_coef(_time_a, _sample_freq));
  const __m128 r = _mm_set1_ps(EnvFollowerRms::compute_coef(_time_r, _sample_freq));
  _coef_a = a;
  _coef_r = _mm_xor_ps(a, r);
}

template <class MEM>
void EnvFollowerRms4Sse<MEM>::process_block(float dst_ptr[], const float src_ptr[], long nbr_spl) {
  __m128 state = _state;
  const __m128 zero = _mm_setzero_ps();
  for (long pos = 0; pos < nbr_spl; ++pos) {
    const __m128 x = MEM::load_f32(src_ptr + pos * 4);
    const __m128 d = _mm_sub_ps(_mm_mul_ps(x, x), state);
    // Falling lanes take the release coefficient: attack XOR (attack XOR release).
    const __m128 fall = _mm_cmplt_ps(d, zero);
    const __m128 coef = _mm_xor_ps(_coef_a, _mm_and_ps(fall, _coef_r));
    state = _mm_add_ps(state, _mm_mul_ps(d, coef));
    MEM::store_f32(dst_ptr + pos * 4, _mm_sqrt_ps(state));
  }
  _state = state;
}

template <class MEM>
void EnvFollowerRms4Sse<MEM>::clear_buffers() {
  _state = _mm_setzero_ps();
}

} // namespace kiv::dsp
