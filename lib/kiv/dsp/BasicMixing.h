#pragma once

#include "kiv/dsp/StereoLevel.h"

#include <cstdint>

namespace kiv::dsp {

// The process-wide table of operations on 32-bit float sample buffers: one
// function pointer per operation, filled once by setup() with the portable
// implementations of BasicMixingFpu. Call setup() (or rely on a user that
// did) before the first operation; after that the table is read only and the
// operations may run on audio threads: no lock, no allocation, no logging.
//
// Naming: operation, input code, output code, gain suffix.
//   1 one buffer; 2 two separate buffers; 2i interleaved pairs; 4i groups of
//   four; 4i2 groups of four of which the first two are used; ni1 one channel
//   of n interleaved ones, reached with a stride; nip/mip frames of p and m
//   values; nim frames of channels followed by skipped values.
//   copy writes the destination, mix adds into it; scale, mult_ip, add_cst,
//   linop_cst_ip and add_sub_ip work in place.
//   _v one gain; _vlr a ramp from vol_beg (first frame) towards vol_end (the
//   first frame of the next block); _vlrauto is _v when both gains are equal.
// Arguments: destinations, sources, nbr_spl (frames), then gains. nbr_spl <= 0
// does nothing. Sources and destinations must not overlap unless the
// operation works in place.
class BasicMixing {
public:
  enum State : int { State_UNBORN = 0, State_READY = 1, State_NBR_ELT = 2 };

  // Fills the table once per process; later calls do nothing. Not guarded
  // against audio threads using the table at the same time: call it at
  // start-up.
  static void setup();
  // True once the table is filled; the first call fills it.
  static bool is_ready();

  // In place, buf *= gain.
  static inline void (*scale_1_v)(float *buf_ptr, int32_t nbr_spl, float vol) = nullptr;
  static inline void (*scale_1_vlr)(float *buf_ptr, int32_t nbr_spl, float vol_beg, float vol_end) = nullptr;
  static inline void (*scale_1_vlrauto)(float *buf_ptr, int32_t nbr_spl, float vol_beg, float vol_end) = nullptr;
  static inline void (*scale_2_v)(float *buf_1_ptr, float *buf_2_ptr, int32_t nbr_spl, float vol) = nullptr;
  static inline void (*scale_2_vlr)(float *buf_1_ptr, float *buf_2_ptr, int32_t nbr_spl, float vol_beg,
                                    float vol_end) = nullptr;
  static inline void (*scale_2_vlrauto)(float *buf_1_ptr, float *buf_2_ptr, int32_t nbr_spl, float vol_beg,
                                        float vol_end) = nullptr;

  // dst = gain * src; the unity copies are plain memory copies. 2_1 and
  // 2i_1 sum the two inputs (no average).
  static inline void (*copy_1_1)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl) = nullptr;
  static inline void (*copy_1_1_v)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol) = nullptr;
  static inline void (*copy_1_1_vlr)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                                     float vol_end) = nullptr;
  static inline void (*copy_1_1_vlrauto)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                                         float vol_end) = nullptr;
  static inline void (*copy_1_2)(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl) = nullptr;
  static inline void (*copy_1_2_v)(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                   float vol) = nullptr;
  static inline void (*copy_1_2_vlr)(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                     float vol_beg, float vol_end) = nullptr;
  static inline void (*copy_1_2_vlrauto)(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                         float vol_beg, float vol_end) = nullptr;
  static inline void (*copy_2_1)(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr,
                                 int32_t nbr_spl) = nullptr;
  static inline void (*copy_2_1_v)(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                                   float vol) = nullptr;
  static inline void (*copy_2_1_vlr)(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                                     float vol_beg, float vol_end) = nullptr;
  static inline void (*copy_2_1_vlrauto)(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr,
                                         int32_t nbr_spl, float vol_beg, float vol_end) = nullptr;
  static inline void (*copy_2_2)(float *dst_1_ptr, float *dst_2_ptr, const float *src_1_ptr, const float *src_2_ptr,
                                 int32_t nbr_spl) = nullptr;
  static inline void (*copy_2_2_v)(float *dst_1_ptr, float *dst_2_ptr, const float *src_1_ptr, const float *src_2_ptr,
                                   int32_t nbr_spl, float vol) = nullptr;
  static inline void (*copy_2_2_vlr)(float *dst_1_ptr, float *dst_2_ptr, const float *src_1_ptr, const float *src_2_ptr,
                                     int32_t nbr_spl, float vol_beg, float vol_end) = nullptr;
  static inline void (*copy_2_2_vlrauto)(float *dst_1_ptr, float *dst_2_ptr, const float *src_1_ptr,
                                         const float *src_2_ptr, int32_t nbr_spl, float vol_beg,
                                         float vol_end) = nullptr;

  // dst_k = vol_k * src. Ramps take both begin gains, then both end gains;
  // _vlrauto keeps constant gains when both pairs are equal.
  static inline void (*copy_spread_1_2_v)(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                          float vol_1, float vol_2) = nullptr;
  static inline void (*copy_spread_1_2_vlr)(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                            float vol_1_beg, float vol_2_beg, float vol_1_end,
                                            float vol_2_end) = nullptr;
  static inline void (*copy_spread_1_2_vlrauto)(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr,
                                                int32_t nbr_spl, float vol_1_beg, float vol_2_beg, float vol_1_end,
                                                float vol_2_end) = nullptr;

  // dst = src_1 + xfade * (src_2 - src_1): 0 gives src_1, 1 gives src_2.
  static inline void (*copy_xfade_2_1_v)(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr,
                                         int32_t nbr_spl, float xfade) = nullptr;
  static inline void (*copy_xfade_2_1_vlr)(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr,
                                           int32_t nbr_spl, float xfade_beg, float xfade_end) = nullptr;
  static inline void (*copy_xfade_2_1_vlrauto)(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr,
                                               int32_t nbr_spl, float xfade_beg, float xfade_end) = nullptr;

  // dst_l = l2l * src_l + r2l * src_r; dst_r = l2r * src_l + r2r * src_r.
  static inline void (*copy_mat_2_2_v)(float *dst_l_ptr, float *dst_r_ptr, const float *src_l_ptr,
                                       const float *src_r_ptr, int32_t nbr_spl, const StereoLevel &vol) = nullptr;
  static inline void (*copy_mat_2_2_vlr)(float *dst_l_ptr, float *dst_r_ptr, const float *src_l_ptr,
                                         const float *src_r_ptr, int32_t nbr_spl, const StereoLevel &vol_beg,
                                         const StereoLevel &vol_end) = nullptr;
  static inline void (*copy_mat_2_2_vlrauto)(float *dst_l_ptr, float *dst_r_ptr, const float *src_l_ptr,
                                             const float *src_r_ptr, int32_t nbr_spl, const StereoLevel &vol_beg,
                                             const StereoLevel &vol_end) = nullptr;

  // Interleaved pairs: 1_2i writes src to both values of each pair.
  static inline void (*copy_1_2i)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl) = nullptr;
  static inline void (*copy_1_2i_v)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol) = nullptr;
  static inline void (*copy_1_2i_vlr)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                                      float vol_end) = nullptr;
  static inline void (*copy_1_2i_vlrauto)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                                          float vol_end) = nullptr;
  static inline void (*copy_2_2i)(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr,
                                  int32_t nbr_spl) = nullptr;
  static inline void (*copy_2_2i_v)(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                                    float vol) = nullptr;
  static inline void (*copy_2_2i_vlr)(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                                      float vol_beg, float vol_end) = nullptr;
  static inline void (*copy_2_2i_vlrauto)(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr,
                                          int32_t nbr_spl, float vol_beg, float vol_end) = nullptr;
  static inline void (*copy_2i_1)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl) = nullptr;
  static inline void (*copy_2i_1_v)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol) = nullptr;
  static inline void (*copy_2i_1_vlr)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                                      float vol_end) = nullptr;
  static inline void (*copy_2i_1_vlrauto)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                                          float vol_end) = nullptr;
  static inline void (*copy_2i_2)(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl) = nullptr;
  static inline void (*copy_2i_2_v)(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                    float vol) = nullptr;
  static inline void (*copy_2i_2_vlr)(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                      float vol_beg, float vol_end) = nullptr;
  static inline void (*copy_2i_2_vlrauto)(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                          float vol_beg, float vol_end) = nullptr;

  // Groups of four; 2_4i2 leaves the third and fourth value of each group
  // untouched, 4i_1 sums each group.
  static inline void (*copy_4_4i)(float *dst_ptr, const float *src_0_ptr, const float *src_1_ptr,
                                  const float *src_2_ptr, const float *src_3_ptr, int32_t nbr_spl) = nullptr;
  static inline void (*copy_2_4i2)(float *dst_ptr, const float *src_0_ptr, const float *src_1_ptr,
                                   int32_t nbr_spl) = nullptr;
  static inline void (*copy_4i_1)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl) = nullptr;
  static inline void (*copy_4i_4)(float *dst_0_ptr, float *dst_1_ptr, float *dst_2_ptr, float *dst_3_ptr,
                                  const float *src_ptr, int32_t nbr_spl) = nullptr;
  static inline void (*copy_4i2_2)(float *dst_0_ptr, float *dst_1_ptr, const float *src_ptr, int32_t nbr_spl) = nullptr;

  // One channel among interleaved ones: element i is at i * stride (floats).
  static inline void (*copy_1_ni1)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, int32_t stride) = nullptr;
  static inline void (*copy_ni1_1)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, int32_t stride) = nullptr;
  // Frame f: dst[f * dst_stride + k] = src[f * src_stride + k], k < nbr_chn.
  static inline void (*copy_nip_mip)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, int32_t dst_stride,
                                     int32_t src_stride, int32_t nbr_chn) = nullptr;

  // The copy of the same name, added to the destination.
  static inline void (*mix_1_1)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl) = nullptr;
  static inline void (*mix_1_1_v)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol) = nullptr;
  static inline void (*mix_1_1_vlr)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                                    float vol_end) = nullptr;
  static inline void (*mix_1_1_vlrauto)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                                        float vol_end) = nullptr;
  static inline void (*mix_1_2)(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl) = nullptr;
  static inline void (*mix_1_2_v)(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                  float vol) = nullptr;
  static inline void (*mix_1_2_vlr)(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                    float vol_beg, float vol_end) = nullptr;
  static inline void (*mix_1_2_vlrauto)(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                        float vol_beg, float vol_end) = nullptr;
  static inline void (*mix_2_1)(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr,
                                int32_t nbr_spl) = nullptr;
  static inline void (*mix_2_1_v)(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                                  float vol) = nullptr;
  static inline void (*mix_2_1_vlr)(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                                    float vol_beg, float vol_end) = nullptr;
  static inline void (*mix_2_1_vlrauto)(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                                        float vol_beg, float vol_end) = nullptr;
  static inline void (*mix_2_2)(float *dst_1_ptr, float *dst_2_ptr, const float *src_1_ptr, const float *src_2_ptr,
                                int32_t nbr_spl) = nullptr;
  static inline void (*mix_2_2_v)(float *dst_1_ptr, float *dst_2_ptr, const float *src_1_ptr, const float *src_2_ptr,
                                  int32_t nbr_spl, float vol) = nullptr;
  static inline void (*mix_2_2_vlr)(float *dst_1_ptr, float *dst_2_ptr, const float *src_1_ptr, const float *src_2_ptr,
                                    int32_t nbr_spl, float vol_beg, float vol_end) = nullptr;
  static inline void (*mix_2_2_vlrauto)(float *dst_1_ptr, float *dst_2_ptr, const float *src_1_ptr,
                                        const float *src_2_ptr, int32_t nbr_spl, float vol_beg,
                                        float vol_end) = nullptr;
  static inline void (*mix_spread_1_2_v)(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                         float vol_1, float vol_2) = nullptr;
  static inline void (*mix_spread_1_2_vlr)(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                           float vol_1_beg, float vol_2_beg, float vol_1_end,
                                           float vol_2_end) = nullptr;
  static inline void (*mix_spread_1_2_vlrauto)(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr,
                                               int32_t nbr_spl, float vol_1_beg, float vol_2_beg, float vol_1_end,
                                               float vol_2_end) = nullptr;
  static inline void (*mix_mat_2_2_v)(float *dst_l_ptr, float *dst_r_ptr, const float *src_l_ptr,
                                      const float *src_r_ptr, int32_t nbr_spl, const StereoLevel &vol) = nullptr;
  static inline void (*mix_mat_2_2_vlr)(float *dst_l_ptr, float *dst_r_ptr, const float *src_l_ptr,
                                        const float *src_r_ptr, int32_t nbr_spl, const StereoLevel &vol_beg,
                                        const StereoLevel &vol_end) = nullptr;
  static inline void (*mix_mat_2_2_vlrauto)(float *dst_l_ptr, float *dst_r_ptr, const float *src_l_ptr,
                                            const float *src_r_ptr, int32_t nbr_spl, const StereoLevel &vol_beg,
                                            const StereoLevel &vol_end) = nullptr;
  static inline void (*mix_1_2i)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl) = nullptr;
  static inline void (*mix_1_2i_v)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol) = nullptr;
  static inline void (*mix_1_2i_vlr)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                                     float vol_end) = nullptr;
  static inline void (*mix_1_2i_vlrauto)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                                         float vol_end) = nullptr;
  static inline void (*mix_2_2i)(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr,
                                 int32_t nbr_spl) = nullptr;
  static inline void (*mix_2_2i_v)(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                                   float vol) = nullptr;
  static inline void (*mix_2_2i_vlr)(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                                     float vol_beg, float vol_end) = nullptr;
  static inline void (*mix_2_2i_vlrauto)(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr,
                                         int32_t nbr_spl, float vol_beg, float vol_end) = nullptr;
  static inline void (*mix_2i_1)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl) = nullptr;
  static inline void (*mix_2i_1_v)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol) = nullptr;
  static inline void (*mix_2i_1_vlr)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                                     float vol_end) = nullptr;
  static inline void (*mix_2i_1_vlrauto)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                                         float vol_end) = nullptr;
  static inline void (*mix_2i_2)(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl) = nullptr;
  static inline void (*mix_2i_2_v)(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                   float vol) = nullptr;
  static inline void (*mix_2i_2_vlr)(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                     float vol_beg, float vol_end) = nullptr;
  static inline void (*mix_2i_2_vlrauto)(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                         float vol_beg, float vol_end) = nullptr;
  static inline void (*mix_ni1_1)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, int32_t stride) = nullptr;

  // dst = src_1 * src_2; mult_ip multiplies in place.
  static inline void (*mult_1_1)(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr,
                                 int32_t nbr_spl) = nullptr;
  static inline void (*mult_ip_1_1)(float *buf_ptr, const float *src_ptr, int32_t nbr_spl) = nullptr;
  static inline void (*mult_ip_1_2)(float *buf_1_ptr, float *buf_2_ptr, const float *src_ptr,
                                    int32_t nbr_spl) = nullptr;
  static inline void (*mult_ip_2_2)(float *buf_1_ptr, float *buf_2_ptr, const float *src_1_ptr, const float *src_2_ptr,
                                    int32_t nbr_spl) = nullptr;

  // clear is a plain memory fill. clear_nim: frames of nbr_chn values, each
  // followed by nbr_skip values left as they are.
  static inline void (*clear)(float *dst_ptr, int32_t nbr_spl) = nullptr;
  static inline void (*clear_nim)(float *dst_ptr, int32_t nbr_spl, int32_t nbr_chn, int32_t nbr_skip) = nullptr;
  // fill_lr writes the ramp itself.
  static inline void (*fill)(float *dst_ptr, int32_t nbr_spl, float val) = nullptr;
  static inline void (*fill_lr)(float *dst_ptr, int32_t nbr_spl, float val_beg, float val_end) = nullptr;
  static inline void (*fill_lrauto)(float *dst_ptr, int32_t nbr_spl, float val_beg, float val_end) = nullptr;

  // buf += val; linop: dst = add + mul * src.
  static inline void (*add_cst_1_1)(float *buf_ptr, int32_t nbr_spl, float val) = nullptr;
  static inline void (*add_cst_1_2)(float *buf_1_ptr, float *buf_2_ptr, int32_t nbr_spl, float val) = nullptr;
  static inline void (*linop_cst_1_1)(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float mul,
                                      float add) = nullptr;
  static inline void (*linop_cst_ip_1)(float *buf_ptr, int32_t nbr_spl, float mul, float add) = nullptr;
  // (buf_1, buf_2) becomes (buf_1 + buf_2, buf_1 - buf_2).
  static inline void (*add_sub_ip_2_2)(float *buf_1_ptr, float *buf_2_ptr, int32_t nbr_spl) = nullptr;

private:
  BasicMixing();

  static BasicMixing &use_instance();

  void setup_internal();
  static void setup_fpu();

  State _state = State_UNBORN;
};

} // namespace kiv::dsp
