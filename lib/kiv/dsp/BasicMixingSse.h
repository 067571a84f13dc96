#pragma once

#include "kiv/dsp/BasicMixingFpu.h"
#include "kiv/dsp/Vect128MemOp.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <xmmintrin.h>

namespace kiv::dsp {

// Buffer kernels over four frames at a time; the last nbr_spl mod 4 frames
// go to the BasicMixingFpu kernels of the same names. DST and SRC are
// Vect128MemOpAlign or Vect128MemOpUnalign, chosen apart for the
// destination and for every source. A count ≤ 0 does nothing. Ramps give
// the first frame vol_beg and stop one step short of vol_end, which belongs
// to the frame after the block. Real-time safe: no allocation, no lock.
template <class DST, class SRC>
class BasicMixingSse {
public:
  BasicMixingSse() = delete;

  // dst[i] = src[i] * vol
  static void copy_1_1_v(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol);
  // dst[i] = src[i] * (vol_beg + i * (vol_end - vol_beg) / nbr_spl)
  static void copy_1_1_vlr(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg, float vol_end);
  static void copy_1_1_vlrauto(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg, float vol_end);

  // dst[i] = src_1[i] + src_2[i]
  static void copy_2_1(float dst_ptr[], const float src_1_ptr[], const float src_2_ptr[], long nbr_spl);
  // dst[i] = sum of frame i of a buffer interleaved by 4
  static void copy_4i_1(float dst_ptr[], const float src_ptr[], long nbr_spl);
  // dst[i] += src[i] * vol
  static void mix_1_1_v(float dst_ptr[], const float src_ptr[], long nbr_spl, float vol);
  static void mix_1_1_vlr(float dst_ptr[], const float src_ptr[], long nbr_spl, float vol_beg, float vol_end);
  // dst[i] *= vol; SRC is not used.
  static void scale_1_v(float dst_ptr[], long nbr_spl, float vol);
  static void scale_1_vlr(float dst_ptr[], long nbr_spl, float vol_beg, float vol_end);
  // Four channels into and out of frames of four; data moves only.
  static void copy_4_4i(float dst_ptr[], const float src_0_ptr[], const float src_1_ptr[], const float src_2_ptr[],
                        const float src_3_ptr[], long nbr_spl);
  static void copy_4i_4(float dst_0_ptr[], float dst_1_ptr[], float dst_2_ptr[], float dst_3_ptr[],
                        const float src_ptr[], long nbr_spl);

private:
  // Gains of a ramp, each computed from its frame's index (exact in float
  // for any block length used) so that no error accumulates over a block.
  class Ramp {
  public:
    Ramp(float vol_beg, float vol_end, long nbr_spl)
        : _beg(vol_beg), _step(float((double(vol_end) - vol_beg) / double(nbr_spl))), _beg_v(_mm_set1_ps(vol_beg)),
          _step_v(_mm_set1_ps(_step)) {}
    // The gains of the next four frames.
    __m128 gain() const { return _mm_add_ps(_beg_v, _mm_mul_ps(_idx_v, _step_v)); }
    void next() { _idx_v = _mm_add_ps(_idx_v, _mm_set1_ps(4.0f)); }
    float gain_at(long pos) const { return _beg + float(pos) * _step; }

  private:
    float _beg;
    float _step;
    __m128 _beg_v;
    __m128 _step_v;
    __m128 _idx_v = _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f);
  };

  static long vect_len(long nbr_spl) { return nbr_spl & ~3L; }

  // Frames before ptr reaches a 16-byte boundary (0 to 3), or -1 when it
  // never does (not on a float boundary).
  static long frames_to_boundary(const float *ptr) {
    const auto mis = reinterpret_cast<std::uintptr_t>(ptr) & 15;
    if ((mis & 3) != 0) {
      return -1;
    }
    return long((16 - mis) & 15) >> 2;
  }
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

template <class DST, class SRC>
void BasicMixingSse<DST, SRC>::copy_2_1(float dst_ptr[], const float src_1_ptr[], const float src_2_ptr[],
                                        long nbr_spl) {
  if (nbr_spl <= 0) {
    return;
  }
  const long len_v = vect_len(nbr_spl);
  for (long pos = 0; pos < len_v; pos += 4) {
    DST::store_f32(dst_ptr + pos, _mm_add_ps(SRC::load_f32(src_1_ptr + pos), SRC::load_f32(src_2_ptr + pos)));
  }
  if (len_v < nbr_spl) {
    BasicMixingFpu::copy_2_1(dst_ptr + len_v, src_1_ptr + len_v, src_2_ptr + len_v, int32_t(nbr_spl - len_v));
  }
}

template <class DST, class SRC>
void BasicMixingSse<DST, SRC>::copy_4i_1(float dst_ptr[], const float src_ptr[], long nbr_spl) {
  if (nbr_spl <= 0) {
    return;
  }
  const long len_v = vect_len(nbr_spl);
  for (long pos = 0; pos < len_v; pos += 4) {
    const float *const grp_ptr = src_ptr + pos * 4;
    const __m128 f_0 = SRC::load_f32(grp_ptr);
    const __m128 f_1 = SRC::load_f32(grp_ptr + 4);
    const __m128 f_2 = SRC::load_f32(grp_ptr + 8);
    const __m128 f_3 = SRC::load_f32(grp_ptr + 12);
    // Frames 0 and 2, then 1 and 3, interleaved by halves: one vector per channel.
    const __m128 lo_02 = _mm_unpacklo_ps(f_0, f_2);
    const __m128 hi_02 = _mm_unpackhi_ps(f_0, f_2);
    const __m128 lo_13 = _mm_unpacklo_ps(f_1, f_3);
    const __m128 hi_13 = _mm_unpackhi_ps(f_1, f_3);
    const __m128 c_0 = _mm_unpacklo_ps(lo_02, lo_13);
    const __m128 c_1 = _mm_unpackhi_ps(lo_02, lo_13);
    const __m128 c_2 = _mm_unpacklo_ps(hi_02, hi_13);
    const __m128 c_3 = _mm_unpackhi_ps(hi_02, hi_13);
    DST::store_f32(dst_ptr + pos, _mm_add_ps(_mm_add_ps(c_3, c_2), _mm_add_ps(c_1, c_0)));
  }
  if (len_v < nbr_spl) {
    BasicMixingFpu::copy_4i_1(dst_ptr + len_v, src_ptr + len_v * 4, int32_t(nbr_spl - len_v));
  }
}

template <class DST, class SRC>
void BasicMixingSse<DST, SRC>::mix_1_1_v(float dst_ptr[], const float src_ptr[], long nbr_spl, float vol) {
  if (nbr_spl <= 0) {
    return;
  }
  const long len_v = vect_len(nbr_spl);
  const __m128 vol_v = _mm_set1_ps(vol);
  for (long pos = 0; pos < len_v; pos += 4) {
    const __m128 sum = _mm_add_ps(DST::load_f32(dst_ptr + pos), _mm_mul_ps(SRC::load_f32(src_ptr + pos), vol_v));
    DST::store_f32(dst_ptr + pos, sum);
  }
  if (len_v < nbr_spl) {
    BasicMixingFpu::mix_1_1_v(dst_ptr + len_v, src_ptr + len_v, int32_t(nbr_spl - len_v), vol);
  }
}

template <class DST, class SRC>
void BasicMixingSse<DST, SRC>::mix_1_1_vlr(float dst_ptr[], const float src_ptr[], long nbr_spl, float vol_beg,
                                           float vol_end) {
  if (nbr_spl <= 0) {
    return;
  }
  const long len_v = vect_len(nbr_spl);
  Ramp ramp(vol_beg, vol_end, nbr_spl);
  for (long pos = 0; pos < len_v; pos += 4) {
    const __m128 sum =
        _mm_add_ps(DST::load_f32(dst_ptr + pos), _mm_mul_ps(SRC::load_f32(src_ptr + pos), ramp.gain()));
    DST::store_f32(dst_ptr + pos, sum);
    ramp.next();
  }
  if (len_v < nbr_spl) {
    BasicMixingFpu::mix_1_1_vlr(dst_ptr + len_v, src_ptr + len_v, int32_t(nbr_spl - len_v), ramp.gain_at(len_v),
                                vol_end);
  }
}

template <class DST, class SRC>
void BasicMixingSse<DST, SRC>::scale_1_v(float dst_ptr[], long nbr_spl, float vol) {
  if (nbr_spl <= 0) {
    return;
  }
  if constexpr (std::is_same_v<DST, Vect128MemOpUnalign>) {
    // Vectors split across cache lines cost more than a few scalar frames:
    // those up to the boundary go alone, the rest aligned.
    const long head = frames_to_boundary(dst_ptr);
    if (head > 0) {
      const long len_s = std::min(head, nbr_spl);
      BasicMixingFpu::scale_1_v(dst_ptr, int32_t(len_s), vol);
      BasicMixingSse<Vect128MemOpAlign, SRC>::scale_1_v(dst_ptr + len_s, nbr_spl - len_s, vol);
      return;
    }
  }
  const long len_v = vect_len(nbr_spl);
  const __m128 vol_v = _mm_set1_ps(vol);
  for (long pos = 0; pos < len_v; pos += 4) {
    DST::store_f32(dst_ptr + pos, _mm_mul_ps(DST::load_f32(dst_ptr + pos), vol_v));
  }
  if (len_v < nbr_spl) {
    BasicMixingFpu::scale_1_v(dst_ptr + len_v, int32_t(nbr_spl - len_v), vol);
  }
}

template <class DST, class SRC>
void BasicMixingSse<DST, SRC>::scale_1_vlr(float dst_ptr[], long nbr_spl, float vol_beg, float vol_end) {
  if (nbr_spl <= 0) {
    return;
  }
  const long len_v = vect_len(nbr_spl);
  Ramp ramp(vol_beg, vol_end, nbr_spl);
  for (long pos = 0; pos < len_v; pos += 4) {
    DST::store_f32(dst_ptr + pos, _mm_mul_ps(DST::load_f32(dst_ptr + pos), ramp.gain()));
    ramp.next();
  }
  if (len_v < nbr_spl) {
    BasicMixingFpu::scale_1_vlr(dst_ptr + len_v, int32_t(nbr_spl - len_v), ramp.gain_at(len_v), vol_end);
  }
}

template <class DST, class SRC>
void BasicMixingSse<DST, SRC>::copy_4_4i(float dst_ptr[], const float src_0_ptr[], const float src_1_ptr[],
                                         const float src_2_ptr[], const float src_3_ptr[], long nbr_spl) {
  if (nbr_spl <= 0) {
    return;
  }
  const long len_v = vect_len(nbr_spl);
  for (long pos = 0; pos < len_v; pos += 4) {
    const __m128 c_0 = SRC::load_f32(src_0_ptr + pos);
    const __m128 c_1 = SRC::load_f32(src_1_ptr + pos);
    const __m128 c_2 = SRC::load_f32(src_2_ptr + pos);
    const __m128 c_3 = SRC::load_f32(src_3_ptr + pos);
    const __m128 lo_02 = _mm_unpacklo_ps(c_0, c_2);
    const __m128 hi_02 = _mm_unpackhi_ps(c_0, c_2);
    const __m128 lo_13 = _mm_unpacklo_ps(c_1, c_3);
    const __m128 hi_13 = _mm_unpackhi_ps(c_1, c_3);
    float *const grp_ptr = dst_ptr + pos * 4;
    DST::store_f32(grp_ptr, _mm_unpacklo_ps(lo_02, lo_13));
    DST::store_f32(grp_ptr + 4, _mm_unpackhi_ps(lo_02, lo_13));
    DST::store_f32(grp_ptr + 8, _mm_unpacklo_ps(hi_02, hi_13));
    DST::store_f32(grp_ptr + 12, _mm_unpackhi_ps(hi_02, hi_13));
  }
  if (len_v < nbr_spl) {
    BasicMixingFpu::copy_4_4i(dst_ptr + len_v * 4, src_0_ptr + len_v, src_1_ptr + len_v, src_2_ptr + len_v,
                              src_3_ptr + len_v, int32_t(nbr_spl - len_v));
  }
}

template <class DST, class SRC>
void BasicMixingSse<DST, SRC>::copy_4i_4(float dst_0_ptr[], float dst_1_ptr[], float dst_2_ptr[], float dst_3_ptr[],
                                         const float src_ptr[], long nbr_spl) {
  if (nbr_spl <= 0) {
    return;
  }
  if constexpr (std::is_same_v<DST, Vect128MemOpUnalign>) {
    // As scale_1_v, when the four destinations are equally misaligned; the
    // source moves by whole frames of four and keeps its alignment.
    const long head = frames_to_boundary(dst_0_ptr);
    if (head > 0 && frames_to_boundary(dst_1_ptr) == head && frames_to_boundary(dst_2_ptr) == head &&
        frames_to_boundary(dst_3_ptr) == head) {
      const long len_s = std::min(head, nbr_spl);
      BasicMixingFpu::copy_4i_4(dst_0_ptr, dst_1_ptr, dst_2_ptr, dst_3_ptr, src_ptr, int32_t(len_s));
      BasicMixingSse<Vect128MemOpAlign, SRC>::copy_4i_4(dst_0_ptr + len_s, dst_1_ptr + len_s, dst_2_ptr + len_s,
                                                        dst_3_ptr + len_s, src_ptr + len_s * 4, nbr_spl - len_s);
      return;
    }
  }
  const long len_v = vect_len(nbr_spl);
  for (long pos = 0; pos < len_v; pos += 4) {
    const float *const grp_ptr = src_ptr + pos * 4;
    const __m128 f_0 = SRC::load_f32(grp_ptr);
    const __m128 f_1 = SRC::load_f32(grp_ptr + 4);
    const __m128 f_2 = SRC::load_f32(grp_ptr + 8);
    const __m128 f_3 = SRC::load_f32(grp_ptr + 12);
    const __m128 lo_02 = _mm_unpacklo_ps(f_0, f_2);
    const __m128 hi_02 = _mm_unpackhi_ps(f_0, f_2);
    const __m128 lo_13 = _mm_unpacklo_ps(f_1, f_3);
    const __m128 hi_13 = _mm_unpackhi_ps(f_1, f_3);
    DST::store_f32(dst_0_ptr + pos, _mm_unpacklo_ps(lo_02, lo_13));
    DST::store_f32(dst_1_ptr + pos, _mm_unpackhi_ps(lo_02, lo_13));
    DST::store_f32(dst_2_ptr + pos, _mm_unpacklo_ps(hi_02, hi_13));
    DST::store_f32(dst_3_ptr + pos, _mm_unpackhi_ps(hi_02, hi_13));
  }
  if (len_v < nbr_spl) {
    BasicMixingFpu::copy_4i_4(dst_0_ptr + len_v, dst_1_ptr + len_v, dst_2_ptr + len_v, dst_3_ptr + len_v,
                              src_ptr + len_v * 4, int32_t(nbr_spl - len_v));
  }
}

// Built once in this library, whose loops are aligned for the fetch unit;
// an inlined copy elsewhere may run at half speed.
extern template class BasicMixingSse<Vect128MemOpAlign, Vect128MemOpAlign>;
extern template class BasicMixingSse<Vect128MemOpAlign, Vect128MemOpUnalign>;
extern template class BasicMixingSse<Vect128MemOpUnalign, Vect128MemOpAlign>;
extern template class BasicMixingSse<Vect128MemOpUnalign, Vect128MemOpUnalign>;

} // namespace kiv::dsp
