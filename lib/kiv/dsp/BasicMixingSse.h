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


  // The rest of the table's kernels, same contract: the names and arguments
  // of BasicMixing, four frames per round, the tail to BasicMixingFpu (a ramp
  // handing over the gain it reached). Every buffer moves by whole rounds, so
  // aligned buffers stay aligned.
  static void scale_1_vlrauto(float *buf_ptr, int32_t nbr_spl, float vol_beg, float vol_end) {
    vol_beg == vol_end ? scale_1_v(buf_ptr, nbr_spl, vol_beg) : scale_1_vlr(buf_ptr, nbr_spl, vol_beg, vol_end);
  }
  static void scale_2_v(float *b1, float *b2, int32_t n, float vol) {
    const __m128 g = _mm_set1_ps(vol);
    run(n, [&](int32_t p) { b_scale_2(b1, b2, p, g); },
        [&](int32_t p, int32_t m) { BasicMixingFpu::scale_2_v(b1 + p, b2 + p, m, vol); });
  }
  static void scale_2_vlr(float *b1, float *b2, int32_t n, float vb, float ve) {
    run_ramp(n, vb, ve, [&](int32_t p, __m128 g) { b_scale_2(b1, b2, p, g); },
             [&](int32_t p, int32_t m, float g) { BasicMixingFpu::scale_2_vlr(b1 + p, b2 + p, m, g, ve); });
  }
  static void scale_2_vlrauto(float *b1, float *b2, int32_t n, float vb, float ve) {
    vb == ve ? scale_2_v(b1, b2, n, vb) : scale_2_vlr(b1, b2, n, vb, ve);
  }

  static void copy_1_1(float *d, const float *s, int32_t n) {
    run(n, [&](int32_t p) { DST::store_f32(d + p, SRC::load_f32(s + p)); },
        [&](int32_t p, int32_t m) { BasicMixingFpu::copy_1_1(d + p, s + p, m); });
  }
  static void mix_1_1(float *d, const float *s, int32_t n) {
    run(n, [&](int32_t p) { put<true>(d + p, SRC::load_f32(s + p)); },
        [&](int32_t p, int32_t m) { BasicMixingFpu::mix_1_1(d + p, s + p, m); });
  }
  static void mix_1_1_vlrauto(float *d, const float *s, int32_t n, float vb, float ve) {
    vb == ve ? mix_1_1_v(d, s, n, vb) : mix_1_1_vlr(d, s, n, vb, ve);
  }

#define KIV_DSP_SSE_GAIN_SET(NAME, BODY, DARGS, DPASS, DTAIL)                                                          \
  static void copy_##NAME(DARGS, int32_t n) {                                                                          \
    const __m128 g = _mm_set1_ps(1.0f);                                                                                \
    run(n, [&](int32_t p) { BODY<false>(DPASS, p, g); },                                                                \
        [&](int32_t p, int32_t m) { BasicMixingFpu::copy_##NAME(DTAIL, m); });                                         \
  }                                                                                                                    \
  static void copy_##NAME##_v(DARGS, int32_t n, float vol) {                                                           \
    const __m128 g = _mm_set1_ps(vol);                                                                                 \
    run(n, [&](int32_t p) { BODY<false>(DPASS, p, g); },                                                                \
        [&](int32_t p, int32_t m) { BasicMixingFpu::copy_##NAME##_v(DTAIL, m, vol); });                                \
  }                                                                                                                    \
  static void copy_##NAME##_vlr(DARGS, int32_t n, float vb, float ve) {                                                \
    run_ramp(n, vb, ve, [&](int32_t p, __m128 g) { BODY<false>(DPASS, p, g); },                                         \
             [&](int32_t p, int32_t m, float g) { BasicMixingFpu::copy_##NAME##_vlr(DTAIL, m, g, ve); });              \
  }                                                                                                                    \
  static void copy_##NAME##_vlrauto(DARGS, int32_t n, float vb, float ve) {                                            \
    vb == ve ? copy_##NAME##_v(DPASS, n, vb) : copy_##NAME##_vlr(DPASS, n, vb, ve);                                   \
  }                                                                                                                    \
  static void mix_##NAME(DARGS, int32_t n) {                                                                           \
    const __m128 g = _mm_set1_ps(1.0f);                                                                                \
    run(n, [&](int32_t p) { BODY<true>(DPASS, p, g); },                                                                 \
        [&](int32_t p, int32_t m) { BasicMixingFpu::mix_##NAME(DTAIL, m); });                                          \
  }                                                                                                                    \
  static void mix_##NAME##_v(DARGS, int32_t n, float vol) {                                                            \
    const __m128 g = _mm_set1_ps(vol);                                                                                 \
    run(n, [&](int32_t p) { BODY<true>(DPASS, p, g); },                                                                 \
        [&](int32_t p, int32_t m) { BasicMixingFpu::mix_##NAME##_v(DTAIL, m, vol); });                                 \
  }                                                                                                                    \
  static void mix_##NAME##_vlr(DARGS, int32_t n, float vb, float ve) {                                                 \
    run_ramp(n, vb, ve, [&](int32_t p, __m128 g) { BODY<true>(DPASS, p, g); },                                          \
             [&](int32_t p, int32_t m, float g) { BasicMixingFpu::mix_##NAME##_vlr(DTAIL, m, g, ve); });               \
  }                                                                                                                    \
  static void mix_##NAME##_vlrauto(DARGS, int32_t n, float vb, float ve) {                                             \
    vb == ve ? mix_##NAME##_v(DPASS, n, vb) : mix_##NAME##_vlr(DPASS, n, vb, ve);                                     \
  }
#define KIV_DSP_COMMA ,
  KIV_DSP_SSE_GAIN_SET(1_2, b_1_2, float *d1 KIV_DSP_COMMA float *d2 KIV_DSP_COMMA const float *s,
                       d1 KIV_DSP_COMMA d2 KIV_DSP_COMMA s, d1 + p KIV_DSP_COMMA d2 + p KIV_DSP_COMMA s + p)
  KIV_DSP_SSE_GAIN_SET(2_2, b_2_2,
                       float *d1 KIV_DSP_COMMA float *d2 KIV_DSP_COMMA const float *s1 KIV_DSP_COMMA const float *s2,
                       d1 KIV_DSP_COMMA d2 KIV_DSP_COMMA s1 KIV_DSP_COMMA s2,
                       d1 + p KIV_DSP_COMMA d2 + p KIV_DSP_COMMA s1 + p KIV_DSP_COMMA s2 + p)
  KIV_DSP_SSE_GAIN_SET(1_2i, b_1_2i, float *d KIV_DSP_COMMA const float *s, d KIV_DSP_COMMA s,
                       d + 2 * p KIV_DSP_COMMA s + p)
  KIV_DSP_SSE_GAIN_SET(2_2i, b_2_2i, float *d KIV_DSP_COMMA const float *s1 KIV_DSP_COMMA const float *s2,
                       d KIV_DSP_COMMA s1 KIV_DSP_COMMA s2, d + 2 * p KIV_DSP_COMMA s1 + p KIV_DSP_COMMA s2 + p)
  KIV_DSP_SSE_GAIN_SET(2i_1, b_2i_1, float *d KIV_DSP_COMMA const float *s, d KIV_DSP_COMMA s,
                       d + p KIV_DSP_COMMA s + 2 * p)
  KIV_DSP_SSE_GAIN_SET(2i_2, b_2i_2, float *d1 KIV_DSP_COMMA float *d2 KIV_DSP_COMMA const float *s,
                       d1 KIV_DSP_COMMA d2 KIV_DSP_COMMA s, d1 + p KIV_DSP_COMMA d2 + p KIV_DSP_COMMA s + 2 * p)
#undef KIV_DSP_COMMA
#undef KIV_DSP_SSE_GAIN_SET

  // copy_2_1 (plain) and copy_4i_1 keep their own loops above.
  static void copy_2_1_v(float *d, const float *s1, const float *s2, int32_t n, float vol) {
    const __m128 g = _mm_set1_ps(vol);
    run(n, [&](int32_t p) { b_2_1<false>(d, s1, s2, p, g); },
        [&](int32_t p, int32_t m) { BasicMixingFpu::copy_2_1_v(d + p, s1 + p, s2 + p, m, vol); });
  }
  static void copy_2_1_vlr(float *d, const float *s1, const float *s2, int32_t n, float vb, float ve) {
    run_ramp(n, vb, ve, [&](int32_t p, __m128 g) { b_2_1<false>(d, s1, s2, p, g); },
             [&](int32_t p, int32_t m, float g) { BasicMixingFpu::copy_2_1_vlr(d + p, s1 + p, s2 + p, m, g, ve); });
  }
  static void copy_2_1_vlrauto(float *d, const float *s1, const float *s2, int32_t n, float vb, float ve) {
    vb == ve ? copy_2_1_v(d, s1, s2, n, vb) : copy_2_1_vlr(d, s1, s2, n, vb, ve);
  }
  static void mix_2_1(float *d, const float *s1, const float *s2, int32_t n) {
    const __m128 g = _mm_set1_ps(1.0f);
    run(n, [&](int32_t p) { b_2_1<true>(d, s1, s2, p, g); },
        [&](int32_t p, int32_t m) { BasicMixingFpu::mix_2_1(d + p, s1 + p, s2 + p, m); });
  }
  static void mix_2_1_v(float *d, const float *s1, const float *s2, int32_t n, float vol) {
    const __m128 g = _mm_set1_ps(vol);
    run(n, [&](int32_t p) { b_2_1<true>(d, s1, s2, p, g); },
        [&](int32_t p, int32_t m) { BasicMixingFpu::mix_2_1_v(d + p, s1 + p, s2 + p, m, vol); });
  }
  static void mix_2_1_vlr(float *d, const float *s1, const float *s2, int32_t n, float vb, float ve) {
    run_ramp(n, vb, ve, [&](int32_t p, __m128 g) { b_2_1<true>(d, s1, s2, p, g); },
             [&](int32_t p, int32_t m, float g) { BasicMixingFpu::mix_2_1_vlr(d + p, s1 + p, s2 + p, m, g, ve); });
  }
  static void mix_2_1_vlrauto(float *d, const float *s1, const float *s2, int32_t n, float vb, float ve) {
    vb == ve ? mix_2_1_v(d, s1, s2, n, vb) : mix_2_1_vlr(d, s1, s2, n, vb, ve);
  }

  static void copy_spread_1_2_v(float *d1, float *d2, const float *s, int32_t n, float v1, float v2) {
    spread<false>(d1, d2, s, n, v1, v2);
  }
  static void mix_spread_1_2_v(float *d1, float *d2, const float *s, int32_t n, float v1, float v2) {
    spread<true>(d1, d2, s, n, v1, v2);
  }
  static void copy_spread_1_2_vlr(float *d1, float *d2, const float *s, int32_t n, float v1b, float v2b, float v1e,
                                  float v2e) {
    spread_ramp<false>(d1, d2, s, n, v1b, v2b, v1e, v2e);
  }
  static void mix_spread_1_2_vlr(float *d1, float *d2, const float *s, int32_t n, float v1b, float v2b, float v1e,
                                 float v2e) {
    spread_ramp<true>(d1, d2, s, n, v1b, v2b, v1e, v2e);
  }
  static void copy_spread_1_2_vlrauto(float *d1, float *d2, const float *s, int32_t n, float v1b, float v2b,
                                      float v1e, float v2e) {
    (v1b == v1e && v2b == v2e) ? copy_spread_1_2_v(d1, d2, s, n, v1b, v2b)
                               : copy_spread_1_2_vlr(d1, d2, s, n, v1b, v2b, v1e, v2e);
  }
  static void mix_spread_1_2_vlrauto(float *d1, float *d2, const float *s, int32_t n, float v1b, float v2b, float v1e,
                                     float v2e) {
    (v1b == v1e && v2b == v2e) ? mix_spread_1_2_v(d1, d2, s, n, v1b, v2b)
                               : mix_spread_1_2_vlr(d1, d2, s, n, v1b, v2b, v1e, v2e);
  }

  static void copy_xfade_2_1_v(float *d, const float *s1, const float *s2, int32_t n, float xf) {
    const __m128 x = _mm_set1_ps(xf);
    run(n, [&](int32_t p) { b_xfade(d, s1, s2, p, x); },
        [&](int32_t p, int32_t m) { BasicMixingFpu::copy_xfade_2_1_v(d + p, s1 + p, s2 + p, m, xf); });
  }
  static void copy_xfade_2_1_vlr(float *d, const float *s1, const float *s2, int32_t n, float xb, float xe) {
    run_ramp(n, xb, xe, [&](int32_t p, __m128 x) { b_xfade(d, s1, s2, p, x); },
             [&](int32_t p, int32_t m, float x) {
               BasicMixingFpu::copy_xfade_2_1_vlr(d + p, s1 + p, s2 + p, m, x, xe);
             });
  }
  static void copy_xfade_2_1_vlrauto(float *d, const float *s1, const float *s2, int32_t n, float xb, float xe) {
    xb == xe ? copy_xfade_2_1_v(d, s1, s2, n, xb) : copy_xfade_2_1_vlr(d, s1, s2, n, xb, xe);
  }

  static void copy_mat_2_2_v(float *dl, float *dr, const float *sl, const float *sr, int32_t n,
                             const StereoLevel &vol) {
    mat<false>(dl, dr, sl, sr, n, vol);
  }
  static void mix_mat_2_2_v(float *dl, float *dr, const float *sl, const float *sr, int32_t n, const StereoLevel &vol) {
    mat<true>(dl, dr, sl, sr, n, vol);
  }
  static void copy_mat_2_2_vlr(float *dl, float *dr, const float *sl, const float *sr, int32_t n,
                               const StereoLevel &vb, const StereoLevel &ve) {
    mat_ramp<false>(dl, dr, sl, sr, n, vb, ve);
  }
  static void mix_mat_2_2_vlr(float *dl, float *dr, const float *sl, const float *sr, int32_t n,
                              const StereoLevel &vb, const StereoLevel &ve) {
    mat_ramp<true>(dl, dr, sl, sr, n, vb, ve);
  }
  static void copy_mat_2_2_vlrauto(float *dl, float *dr, const float *sl, const float *sr, int32_t n,
                                   const StereoLevel &vb, const StereoLevel &ve) {
    vb == ve ? copy_mat_2_2_v(dl, dr, sl, sr, n, vb) : copy_mat_2_2_vlr(dl, dr, sl, sr, n, vb, ve);
  }
  static void mix_mat_2_2_vlrauto(float *dl, float *dr, const float *sl, const float *sr, int32_t n,
                                  const StereoLevel &vb, const StereoLevel &ve) {
    vb == ve ? mix_mat_2_2_v(dl, dr, sl, sr, n, vb) : mix_mat_2_2_vlr(dl, dr, sl, sr, n, vb, ve);
  }

  static void copy_2_4i2(float *d, const float *s0, const float *s1, int32_t n) {
    run(n,
        [&](int32_t p) {
          const __m128 lo = _mm_unpacklo_ps(SRC::load_f32(s0 + p), SRC::load_f32(s1 + p));
          const __m128 hi = _mm_unpackhi_ps(SRC::load_f32(s0 + p), SRC::load_f32(s1 + p));
          float *const f = d + 4 * p;
          // Channels 2 and 3 of each frame are read back and kept.
          DST::store_f32(f, _mm_shuffle_ps(lo, DST::load_f32(f), _MM_SHUFFLE(3, 2, 1, 0)));
          DST::store_f32(f + 4, _mm_shuffle_ps(lo, DST::load_f32(f + 4), _MM_SHUFFLE(3, 2, 3, 2)));
          DST::store_f32(f + 8, _mm_shuffle_ps(hi, DST::load_f32(f + 8), _MM_SHUFFLE(3, 2, 1, 0)));
          DST::store_f32(f + 12, _mm_shuffle_ps(hi, DST::load_f32(f + 12), _MM_SHUFFLE(3, 2, 3, 2)));
        },
        [&](int32_t p, int32_t m) { BasicMixingFpu::copy_2_4i2(d + 4 * p, s0 + p, s1 + p, m); });
  }
  static void copy_4i2_2(float *d0, float *d1, const float *s, int32_t n) {
    run(n,
        [&](int32_t p) {
          const float *const f = s + 4 * p;
          const __m128 lo_01 = _mm_unpacklo_ps(SRC::load_f32(f), SRC::load_f32(f + 4));
          const __m128 lo_23 = _mm_unpacklo_ps(SRC::load_f32(f + 8), SRC::load_f32(f + 12));
          DST::store_f32(d0 + p, _mm_movelh_ps(lo_01, lo_23));
          DST::store_f32(d1 + p, _mm_movehl_ps(lo_23, lo_01));
        },
        [&](int32_t p, int32_t m) { BasicMixingFpu::copy_4i2_2(d0 + p, d1 + p, s + 4 * p, m); });
  }

  static void mult_1_1(float *d, const float *s1, const float *s2, int32_t n) {
    run(n, [&](int32_t p) { DST::store_f32(d + p, _mm_mul_ps(SRC::load_f32(s1 + p), SRC::load_f32(s2 + p))); },
        [&](int32_t p, int32_t m) { BasicMixingFpu::mult_1_1(d + p, s1 + p, s2 + p, m); });
  }
  static void mult_ip_1_1(float *b, const float *s, int32_t n) {
    run(n, [&](int32_t p) { DST::store_f32(b + p, _mm_mul_ps(DST::load_f32(b + p), SRC::load_f32(s + p))); },
        [&](int32_t p, int32_t m) { BasicMixingFpu::mult_ip_1_1(b + p, s + p, m); });
  }
  static void mult_ip_1_2(float *b1, float *b2, const float *s, int32_t n) {
    run(n,
        [&](int32_t p) {
          const __m128 x = SRC::load_f32(s + p);
          DST::store_f32(b1 + p, _mm_mul_ps(DST::load_f32(b1 + p), x));
          DST::store_f32(b2 + p, _mm_mul_ps(DST::load_f32(b2 + p), x));
        },
        [&](int32_t p, int32_t m) { BasicMixingFpu::mult_ip_1_2(b1 + p, b2 + p, s + p, m); });
  }
  static void mult_ip_2_2(float *b1, float *b2, const float *s1, const float *s2, int32_t n) {
    run(n,
        [&](int32_t p) {
          DST::store_f32(b1 + p, _mm_mul_ps(DST::load_f32(b1 + p), SRC::load_f32(s1 + p)));
          DST::store_f32(b2 + p, _mm_mul_ps(DST::load_f32(b2 + p), SRC::load_f32(s2 + p)));
        },
        [&](int32_t p, int32_t m) { BasicMixingFpu::mult_ip_2_2(b1 + p, b2 + p, s1 + p, s2 + p, m); });
  }

  static void clear(float *d, int32_t n) {
    const __m128 z = _mm_setzero_ps();
    run(n, [&](int32_t p) { DST::store_f32(d + p, z); },
        [&](int32_t p, int32_t m) { BasicMixingFpu::clear(d + p, m); });
  }
  static void fill(float *d, int32_t n, float val) {
    const __m128 v = _mm_set1_ps(val);
    run(n, [&](int32_t p) { DST::store_f32(d + p, v); },
        [&](int32_t p, int32_t m) { BasicMixingFpu::fill(d + p, m, val); });
  }
  static void fill_lr(float *d, int32_t n, float vb, float ve) {
    run_ramp(n, vb, ve, [&](int32_t p, __m128 g) { DST::store_f32(d + p, g); },
             [&](int32_t p, int32_t m, float g) { BasicMixingFpu::fill_lr(d + p, m, g, ve); });
  }
  static void fill_lrauto(float *d, int32_t n, float vb, float ve) {
    vb == ve ? fill(d, n, vb) : fill_lr(d, n, vb, ve);
  }
  static void add_cst_1_1(float *b, int32_t n, float val) {
    const __m128 v = _mm_set1_ps(val);
    run(n, [&](int32_t p) { DST::store_f32(b + p, _mm_add_ps(DST::load_f32(b + p), v)); },
        [&](int32_t p, int32_t m) { BasicMixingFpu::add_cst_1_1(b + p, m, val); });
  }
  static void add_cst_1_2(float *b1, float *b2, int32_t n, float val) {
    const __m128 v = _mm_set1_ps(val);
    run(n,
        [&](int32_t p) {
          DST::store_f32(b1 + p, _mm_add_ps(DST::load_f32(b1 + p), v));
          DST::store_f32(b2 + p, _mm_add_ps(DST::load_f32(b2 + p), v));
        },
        [&](int32_t p, int32_t m) { BasicMixingFpu::add_cst_1_2(b1 + p, b2 + p, m, val); });
  }
  static void linop_cst_1_1(float *d, const float *s, int32_t n, float mul, float add) {
    const __m128 mv = _mm_set1_ps(mul);
    const __m128 av = _mm_set1_ps(add);
    run(n, [&](int32_t p) { DST::store_f32(d + p, _mm_add_ps(av, _mm_mul_ps(mv, SRC::load_f32(s + p)))); },
        [&](int32_t p, int32_t m) { BasicMixingFpu::linop_cst_1_1(d + p, s + p, m, mul, add); });
  }
  static void linop_cst_ip_1(float *b, int32_t n, float mul, float add) {
    const __m128 mv = _mm_set1_ps(mul);
    const __m128 av = _mm_set1_ps(add);
    run(n, [&](int32_t p) { DST::store_f32(b + p, _mm_add_ps(av, _mm_mul_ps(mv, DST::load_f32(b + p)))); },
        [&](int32_t p, int32_t m) { BasicMixingFpu::linop_cst_ip_1(b + p, m, mul, add); });
  }
  static void add_sub_ip_2_2(float *b1, float *b2, int32_t n) {
    run(n,
        [&](int32_t p) {
          const __m128 l = DST::load_f32(b1 + p);
          const __m128 r = DST::load_f32(b2 + p);
          DST::store_f32(b1 + p, _mm_add_ps(l, r));
          DST::store_f32(b2 + p, _mm_sub_ps(l, r));
        },
        [&](int32_t p, int32_t m) { BasicMixingFpu::add_sub_ip_2_2(b1 + p, b2 + p, m); });
  }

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

  // Whole rounds of four frames through vect(pos), the rest through
  // tail(pos, count).
  template <class V, class T>
  static void run(int32_t n, V vect, T tail) {
    if (n <= 0) {
      return;
    }
    const int32_t len_v = n & ~int32_t(3);
    for (int32_t pos = 0; pos < len_v; pos += 4) {
      vect(pos);
    }
    if (len_v < n) {
      tail(len_v, n - len_v);
    }
  }
  // As run(), with the ramp's gains of each round; the tail gets the gain
  // the ramp reached.
  template <class V, class T>
  static void run_ramp(int32_t n, float beg, float end, V vect, T tail) {
    if (n <= 0) {
      return;
    }
    const int32_t len_v = n & ~int32_t(3);
    Ramp ramp(beg, end, n);
    for (int32_t pos = 0; pos < len_v; pos += 4) {
      vect(pos, ramp.gain());
      ramp.next();
    }
    if (len_v < n) {
      tail(len_v, n - len_v, ramp.gain_at(len_v));
    }
  }

  template <bool MIX>
  static void put(float *ptr, __m128 val) {
    if constexpr (MIX) {
      DST::store_f32(ptr, _mm_add_ps(DST::load_f32(ptr), val));
    } else {
      DST::store_f32(ptr, val);
    }
  }

  static void b_scale_2(float *b1, float *b2, int32_t p, __m128 g) {
    DST::store_f32(b1 + p, _mm_mul_ps(DST::load_f32(b1 + p), g));
    DST::store_f32(b2 + p, _mm_mul_ps(DST::load_f32(b2 + p), g));
  }
  template <bool MIX>
  static void b_1_2(float *d1, float *d2, const float *s, int32_t p, __m128 g) {
    const __m128 x = _mm_mul_ps(SRC::load_f32(s + p), g);
    put<MIX>(d1 + p, x);
    put<MIX>(d2 + p, x);
  }
  template <bool MIX>
  static void b_2_1(float *d, const float *s1, const float *s2, int32_t p, __m128 g) {
    put<MIX>(d + p, _mm_mul_ps(_mm_add_ps(SRC::load_f32(s1 + p), SRC::load_f32(s2 + p)), g));
  }
  template <bool MIX>
  static void b_2_2(float *d1, float *d2, const float *s1, const float *s2, int32_t p, __m128 g) {
    put<MIX>(d1 + p, _mm_mul_ps(SRC::load_f32(s1 + p), g));
    put<MIX>(d2 + p, _mm_mul_ps(SRC::load_f32(s2 + p), g));
  }
  template <bool MIX>
  static void b_1_2i(float *d, const float *s, int32_t p, __m128 g) {
    const __m128 x = _mm_mul_ps(SRC::load_f32(s + p), g);
    put<MIX>(d + 2 * p, _mm_unpacklo_ps(x, x));
    put<MIX>(d + 2 * p + 4, _mm_unpackhi_ps(x, x));
  }
  template <bool MIX>
  static void b_2_2i(float *d, const float *s1, const float *s2, int32_t p, __m128 g) {
    const __m128 l = _mm_mul_ps(SRC::load_f32(s1 + p), g);
    const __m128 r = _mm_mul_ps(SRC::load_f32(s2 + p), g);
    put<MIX>(d + 2 * p, _mm_unpacklo_ps(l, r));
    put<MIX>(d + 2 * p + 4, _mm_unpackhi_ps(l, r));
  }
  // Left and right of four interleaved frames.
  static void deint(const float *s, int32_t p, __m128 &l, __m128 &r) {
    const __m128 f_0 = SRC::load_f32(s + 2 * p);
    const __m128 f_1 = SRC::load_f32(s + 2 * p + 4);
    l = _mm_shuffle_ps(f_0, f_1, _MM_SHUFFLE(2, 0, 2, 0));
    r = _mm_shuffle_ps(f_0, f_1, _MM_SHUFFLE(3, 1, 3, 1));
  }
  template <bool MIX>
  static void b_2i_1(float *d, const float *s, int32_t p, __m128 g) {
    __m128 l;
    __m128 r;
    deint(s, p, l, r);
    put<MIX>(d + p, _mm_mul_ps(_mm_add_ps(l, r), g));
  }
  template <bool MIX>
  static void b_2i_2(float *d1, float *d2, const float *s, int32_t p, __m128 g) {
    __m128 l;
    __m128 r;
    deint(s, p, l, r);
    put<MIX>(d1 + p, _mm_mul_ps(l, g));
    put<MIX>(d2 + p, _mm_mul_ps(r, g));
  }
  static void b_xfade(float *d, const float *s1, const float *s2, int32_t p, __m128 x) {
    const __m128 a = SRC::load_f32(s1 + p);
    DST::store_f32(d + p, _mm_add_ps(a, _mm_mul_ps(x, _mm_sub_ps(SRC::load_f32(s2 + p), a))));
  }
  template <bool MIX>
  static void b_mat(float *dl, float *dr, const float *sl, const float *sr, int32_t p, __m128 ll, __m128 lr,
                    __m128 rl, __m128 rr) {
    const __m128 l = SRC::load_f32(sl + p);
    const __m128 r = SRC::load_f32(sr + p);
    put<MIX>(dl + p, _mm_add_ps(_mm_mul_ps(l, ll), _mm_mul_ps(r, rl)));
    put<MIX>(dr + p, _mm_add_ps(_mm_mul_ps(l, lr), _mm_mul_ps(r, rr)));
  }

  template <bool MIX>
  static void spread(float *d1, float *d2, const float *s, int32_t n, float v1, float v2) {
    const __m128 g1 = _mm_set1_ps(v1);
    const __m128 g2 = _mm_set1_ps(v2);
    run(n,
        [&](int32_t p) {
          const __m128 x = SRC::load_f32(s + p);
          put<MIX>(d1 + p, _mm_mul_ps(x, g1));
          put<MIX>(d2 + p, _mm_mul_ps(x, g2));
        },
        [&](int32_t p, int32_t m) {
          if constexpr (MIX) {
            BasicMixingFpu::mix_spread_1_2_v(d1 + p, d2 + p, s + p, m, v1, v2);
          } else {
            BasicMixingFpu::copy_spread_1_2_v(d1 + p, d2 + p, s + p, m, v1, v2);
          }
        });
  }
  template <bool MIX>
  static void spread_ramp(float *d1, float *d2, const float *s, int32_t n, float v1b, float v2b, float v1e,
                          float v2e) {
    if (n <= 0) {
      return;
    }
    const int32_t len_v = n & ~int32_t(3);
    Ramp r1(v1b, v1e, n);
    Ramp r2(v2b, v2e, n);
    for (int32_t p = 0; p < len_v; p += 4) {
      const __m128 x = SRC::load_f32(s + p);
      put<MIX>(d1 + p, _mm_mul_ps(x, r1.gain()));
      put<MIX>(d2 + p, _mm_mul_ps(x, r2.gain()));
      r1.next();
      r2.next();
    }
    if (len_v < n) {
      const int32_t m = n - len_v;
      const float g1 = r1.gain_at(len_v);
      const float g2 = r2.gain_at(len_v);
      if constexpr (MIX) {
        BasicMixingFpu::mix_spread_1_2_vlr(d1 + len_v, d2 + len_v, s + len_v, m, g1, g2, v1e, v2e);
      } else {
        BasicMixingFpu::copy_spread_1_2_vlr(d1 + len_v, d2 + len_v, s + len_v, m, g1, g2, v1e, v2e);
      }
    }
  }
  template <bool MIX>
  static void mat(float *dl, float *dr, const float *sl, const float *sr, int32_t n, const StereoLevel &vol) {
    const __m128 ll = _mm_set1_ps(vol.get_l2l());
    const __m128 lr = _mm_set1_ps(vol.get_l2r());
    const __m128 rl = _mm_set1_ps(vol.get_r2l());
    const __m128 rr = _mm_set1_ps(vol.get_r2r());
    run(n, [&](int32_t p) { b_mat<MIX>(dl, dr, sl, sr, p, ll, lr, rl, rr); },
        [&](int32_t p, int32_t m) {
          if constexpr (MIX) {
            BasicMixingFpu::mix_mat_2_2_v(dl + p, dr + p, sl + p, sr + p, m, vol);
          } else {
            BasicMixingFpu::copy_mat_2_2_v(dl + p, dr + p, sl + p, sr + p, m, vol);
          }
        });
  }
  template <bool MIX>
  static void mat_ramp(float *dl, float *dr, const float *sl, const float *sr, int32_t n, const StereoLevel &vb,
                       const StereoLevel &ve) {
    if (n <= 0) {
      return;
    }
    const int32_t len_v = n & ~int32_t(3);
    Ramp ll(vb.get_l2l(), ve.get_l2l(), n);
    Ramp lr(vb.get_l2r(), ve.get_l2r(), n);
    Ramp rl(vb.get_r2l(), ve.get_r2l(), n);
    Ramp rr(vb.get_r2r(), ve.get_r2r(), n);
    for (int32_t p = 0; p < len_v; p += 4) {
      b_mat<MIX>(dl, dr, sl, sr, p, ll.gain(), lr.gain(), rl.gain(), rr.gain());
      ll.next();
      lr.next();
      rl.next();
      rr.next();
    }
    if (len_v < n) {
      const StereoLevel reached(ll.gain_at(len_v), lr.gain_at(len_v), rl.gain_at(len_v), rr.gain_at(len_v));
      const int32_t m = n - len_v;
      if constexpr (MIX) {
        BasicMixingFpu::mix_mat_2_2_vlr(dl + len_v, dr + len_v, sl + len_v, sr + len_v, m, reached, ve);
      } else {
        BasicMixingFpu::copy_mat_2_2_vlr(dl + len_v, dr + len_v, sl + len_v, sr + len_v, m, reached, ve);
      }
    }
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
