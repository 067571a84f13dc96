#pragma once

#include "kiv/dsp/BasicMixingFpu.h"
#include "kiv/dsp/Vect128MemOp.h"

#include <cstdint>
#include <xmmintrin.h>

namespace kiv::dsp {

// Gain kernels over four samples at a time; the last nbr_spl mod 4 samples
// go to the BasicMixingFpu kernels of the same names. DST and SRC are
// Vect128MemOpAlign or Vect128MemOpUnalign. A count ≤ 0 does nothing.
// Real-time safe: no allocation, no lock.
template <class DST, class SRC>
class BasicMixingSse {
public:
  BasicMixingSse() = delete;

  // dst[i] = src[i] * vol
  static void copy_1_1_v(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol);
  // dst[i] = src[i] * (vol_beg + i * (vol_end - vol_beg) / nbr_spl)
  static void copy_1_1_vlr(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg, float vol_end);
  static void copy_1_1_vlrauto(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg, float vol_end);
};

template <class DST, class SRC>
void BasicMixingSse<DST, SRC>::copy_1_1_v(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol) {
  if (nbr_spl <= 0) {
    return;
  }
  const int32_t len_v = nbr_spl & ~int32_t(3);
  const __m128 vol_v = _mm_set1_ps(vol);
  for (int32_t pos = 0; pos < len_v; pos += 4) {
    DST::store_f32(dst_ptr + pos, _mm_mul_ps(SRC::load_f32(src_ptr + pos), vol_v));
  }
  if (len_v < nbr_spl) {
    BasicMixingFpu::copy_1_1_v(dst_ptr + len_v, src_ptr + len_v, nbr_spl - len_v, vol);
  }
}

template <class DST, class SRC>
void BasicMixingSse<DST, SRC>::copy_1_1_vlr(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                                             float vol_end) {
  if (nbr_spl <= 0) {
    return;
  }
  const float step = (vol_end - vol_beg) / float(nbr_spl);
  const int32_t len_v = nbr_spl & ~int32_t(3);
  // Each gain is computed from its index, so no error accumulates.
  const __m128 beg_v = _mm_set1_ps(vol_beg);
  const __m128 step_v = _mm_set1_ps(step);
  const __m128 four_v = _mm_set1_ps(4.0f);
  __m128 idx_v = _mm_set_ps(3.0f, 2.0f, 1.0f, 0.0f);
  for (int32_t pos = 0; pos < len_v; pos += 4) {
    const __m128 gain_v = _mm_add_ps(beg_v, _mm_mul_ps(idx_v, step_v));
    DST::store_f32(dst_ptr + pos, _mm_mul_ps(SRC::load_f32(src_ptr + pos), gain_v));
    idx_v = _mm_add_ps(idx_v, four_v);
  }
  if (len_v < nbr_spl) {
    const float vol_reached = vol_beg + float(len_v) * step;
    BasicMixingFpu::copy_1_1_vlr(dst_ptr + len_v, src_ptr + len_v, nbr_spl - len_v, vol_reached, vol_end);
  }
}

template <class DST, class SRC>
void BasicMixingSse<DST, SRC>::copy_1_1_vlrauto(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                                                 float vol_end) {
  if (vol_beg == vol_end) {
    copy_1_1_v(dst_ptr, src_ptr, nbr_spl, vol_beg);
  } else {
    copy_1_1_vlr(dst_ptr, src_ptr, nbr_spl, vol_beg, vol_end);
  }
}

// Built once in this library, whose loops are aligned for the fetch unit;
// an inlined copy elsewhere may run at half speed.
extern template class BasicMixingSse<Vect128MemOpAlign, Vect128MemOpAlign>;
extern template class BasicMixingSse<Vect128MemOpAlign, Vect128MemOpUnalign>;
extern template class BasicMixingSse<Vect128MemOpUnalign, Vect128MemOpAlign>;
extern template class BasicMixingSse<Vect128MemOpUnalign, Vect128MemOpUnalign>;

} // namespace kiv::dsp
