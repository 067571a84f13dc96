#pragma once

#include "kiv/dsp/StereoLevel.h"

#include <cstdint>

namespace kiv::dsp {

// Portable implementations of the BasicMixing table. Values made of several
// terms are computed in double precision and rounded to float once. Ramps keep
// the gain in a float, increased by its step after each frame.
class BasicMixingFpu {
public:
  BasicMixingFpu() = delete;

  static void scale_1_v(float *buf_ptr, int32_t nbr_spl, float vol);
  static void scale_1_vlr(float *buf_ptr, int32_t nbr_spl, float vol_beg, float vol_end);
  static void scale_1_vlrauto(float *buf_ptr, int32_t nbr_spl, float vol_beg, float vol_end);
  static void scale_2_v(float *buf_1_ptr, float *buf_2_ptr, int32_t nbr_spl, float vol);
  static void scale_2_vlr(float *buf_1_ptr, float *buf_2_ptr, int32_t nbr_spl, float vol_beg, float vol_end);
  static void scale_2_vlrauto(float *buf_1_ptr, float *buf_2_ptr, int32_t nbr_spl, float vol_beg, float vol_end);
  static void copy_1_1(float *dst_ptr, const float *src_ptr, int32_t nbr_spl);
  static void copy_1_1_v(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol);
  static void copy_1_1_vlr(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg, float vol_end);
  static void copy_1_1_vlrauto(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg, float vol_end);
  static void copy_1_2(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl);
  static void copy_1_2_v(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl, float vol);
  static void copy_1_2_vlr(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                           float vol_end);
  static void copy_1_2_vlrauto(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                               float vol_end);
  static void copy_2_1(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl);
  static void copy_2_1_v(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl, float vol);
  static void copy_2_1_vlr(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                           float vol_beg, float vol_end);
  static void copy_2_1_vlrauto(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                               float vol_beg, float vol_end);
  static void copy_2_2(float *dst_1_ptr, float *dst_2_ptr, const float *src_1_ptr, const float *src_2_ptr,
                       int32_t nbr_spl);
  static void copy_2_2_v(float *dst_1_ptr, float *dst_2_ptr, const float *src_1_ptr, const float *src_2_ptr,
                         int32_t nbr_spl, float vol);
  static void copy_2_2_vlr(float *dst_1_ptr, float *dst_2_ptr, const float *src_1_ptr, const float *src_2_ptr,
                           int32_t nbr_spl, float vol_beg, float vol_end);
  static void copy_2_2_vlrauto(float *dst_1_ptr, float *dst_2_ptr, const float *src_1_ptr, const float *src_2_ptr,
                               int32_t nbr_spl, float vol_beg, float vol_end);
  static void copy_spread_1_2_v(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl, float vol_1,
                                float vol_2);
  static void copy_spread_1_2_vlr(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                  float vol_1_beg, float vol_2_beg, float vol_1_end, float vol_2_end);
  static void copy_spread_1_2_vlrauto(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                      float vol_1_beg, float vol_2_beg, float vol_1_end, float vol_2_end);
  static void copy_xfade_2_1_v(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                               float xfade);
  static void copy_xfade_2_1_vlr(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                                 float xfade_beg, float xfade_end);
  static void copy_xfade_2_1_vlrauto(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                                     float xfade_beg, float xfade_end);
  static void copy_mat_2_2_v(float *dst_l_ptr, float *dst_r_ptr, const float *src_l_ptr, const float *src_r_ptr,
                             int32_t nbr_spl, const StereoLevel &vol);
  static void copy_mat_2_2_vlr(float *dst_l_ptr, float *dst_r_ptr, const float *src_l_ptr, const float *src_r_ptr,
                               int32_t nbr_spl, const StereoLevel &vol_beg, const StereoLevel &vol_end);
  static void copy_mat_2_2_vlrauto(float *dst_l_ptr, float *dst_r_ptr, const float *src_l_ptr, const float *src_r_ptr,
                                   int32_t nbr_spl, const StereoLevel &vol_beg, const StereoLevel &vol_end);
  static void copy_1_2i(float *dst_ptr, const float *src_ptr, int32_t nbr_spl);
  static void copy_1_2i_v(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol);
  static void copy_1_2i_vlr(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg, float vol_end);
  static void copy_1_2i_vlrauto(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg, float vol_end);
  static void copy_2_2i(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl);
  static void copy_2_2i_v(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl, float vol);
  static void copy_2_2i_vlr(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                            float vol_beg, float vol_end);
  static void copy_2_2i_vlrauto(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                                float vol_beg, float vol_end);
  static void copy_2i_1(float *dst_ptr, const float *src_ptr, int32_t nbr_spl);
  static void copy_2i_1_v(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol);
  static void copy_2i_1_vlr(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg, float vol_end);
  static void copy_2i_1_vlrauto(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg, float vol_end);
  static void copy_2i_2(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl);
  static void copy_2i_2_v(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl, float vol);
  static void copy_2i_2_vlr(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                            float vol_end);
  static void copy_2i_2_vlrauto(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                float vol_beg, float vol_end);
  static void copy_4_4i(float *dst_ptr, const float *src_0_ptr, const float *src_1_ptr, const float *src_2_ptr,
                        const float *src_3_ptr, int32_t nbr_spl);
  static void copy_2_4i2(float *dst_ptr, const float *src_0_ptr, const float *src_1_ptr, int32_t nbr_spl);
  static void copy_4i_1(float *dst_ptr, const float *src_ptr, int32_t nbr_spl);
  static void copy_4i_4(float *dst_0_ptr, float *dst_1_ptr, float *dst_2_ptr, float *dst_3_ptr, const float *src_ptr,
                        int32_t nbr_spl);
  static void copy_4i2_2(float *dst_0_ptr, float *dst_1_ptr, const float *src_ptr, int32_t nbr_spl);
  static void copy_1_ni1(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, int32_t stride);
  static void copy_ni1_1(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, int32_t stride);
  static void copy_nip_mip(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, int32_t dst_stride,
                           int32_t src_stride, int32_t nbr_chn);
  static void mix_1_1(float *dst_ptr, const float *src_ptr, int32_t nbr_spl);
  static void mix_1_1_v(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol);
  static void mix_1_1_vlr(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg, float vol_end);
  static void mix_1_1_vlrauto(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg, float vol_end);
  static void mix_1_2(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl);
  static void mix_1_2_v(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl, float vol);
  static void mix_1_2_vlr(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                          float vol_end);
  static void mix_1_2_vlrauto(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                              float vol_end);
  static void mix_2_1(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl);
  static void mix_2_1_v(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl, float vol);
  static void mix_2_1_vlr(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                          float vol_beg, float vol_end);
  static void mix_2_1_vlrauto(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                              float vol_beg, float vol_end);
  static void mix_2_2(float *dst_1_ptr, float *dst_2_ptr, const float *src_1_ptr, const float *src_2_ptr,
                      int32_t nbr_spl);
  static void mix_2_2_v(float *dst_1_ptr, float *dst_2_ptr, const float *src_1_ptr, const float *src_2_ptr,
                        int32_t nbr_spl, float vol);
  static void mix_2_2_vlr(float *dst_1_ptr, float *dst_2_ptr, const float *src_1_ptr, const float *src_2_ptr,
                          int32_t nbr_spl, float vol_beg, float vol_end);
  static void mix_2_2_vlrauto(float *dst_1_ptr, float *dst_2_ptr, const float *src_1_ptr, const float *src_2_ptr,
                              int32_t nbr_spl, float vol_beg, float vol_end);
  static void mix_spread_1_2_v(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl, float vol_1,
                               float vol_2);
  static void mix_spread_1_2_vlr(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                 float vol_1_beg, float vol_2_beg, float vol_1_end, float vol_2_end);
  static void mix_spread_1_2_vlrauto(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                     float vol_1_beg, float vol_2_beg, float vol_1_end, float vol_2_end);
  static void mix_mat_2_2_v(float *dst_l_ptr, float *dst_r_ptr, const float *src_l_ptr, const float *src_r_ptr,
                            int32_t nbr_spl, const StereoLevel &vol);
  static void mix_mat_2_2_vlr(float *dst_l_ptr, float *dst_r_ptr, const float *src_l_ptr, const float *src_r_ptr,
                              int32_t nbr_spl, const StereoLevel &vol_beg, const StereoLevel &vol_end);
  static void mix_mat_2_2_vlrauto(float *dst_l_ptr, float *dst_r_ptr, const float *src_l_ptr, const float *src_r_ptr,
                                  int32_t nbr_spl, const StereoLevel &vol_beg, const StereoLevel &vol_end);
  static void mix_1_2i(float *dst_ptr, const float *src_ptr, int32_t nbr_spl);
  static void mix_1_2i_v(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol);
  static void mix_1_2i_vlr(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg, float vol_end);
  static void mix_1_2i_vlrauto(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg, float vol_end);
  static void mix_2_2i(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl);
  static void mix_2_2i_v(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl, float vol);
  static void mix_2_2i_vlr(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                           float vol_beg, float vol_end);
  static void mix_2_2i_vlrauto(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                               float vol_beg, float vol_end);
  static void mix_2i_1(float *dst_ptr, const float *src_ptr, int32_t nbr_spl);
  static void mix_2i_1_v(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol);
  static void mix_2i_1_vlr(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg, float vol_end);
  static void mix_2i_1_vlrauto(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg, float vol_end);
  static void mix_2i_2(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl);
  static void mix_2i_2_v(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl, float vol);
  static void mix_2i_2_vlr(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                           float vol_end);
  static void mix_2i_2_vlrauto(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                               float vol_end);
  static void mix_ni1_1(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, int32_t stride);
  static void mult_1_1(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl);
  static void mult_ip_1_1(float *buf_ptr, const float *src_ptr, int32_t nbr_spl);
  static void mult_ip_1_2(float *buf_1_ptr, float *buf_2_ptr, const float *src_ptr, int32_t nbr_spl);
  static void mult_ip_2_2(float *buf_1_ptr, float *buf_2_ptr, const float *src_1_ptr, const float *src_2_ptr,
                          int32_t nbr_spl);
  static void clear(float *dst_ptr, int32_t nbr_spl);
  static void clear_nim(float *dst_ptr, int32_t nbr_spl, int32_t nbr_chn, int32_t nbr_skip);
  static void fill(float *dst_ptr, int32_t nbr_spl, float val);
  static void fill_lr(float *dst_ptr, int32_t nbr_spl, float val_beg, float val_end);
  static void fill_lrauto(float *dst_ptr, int32_t nbr_spl, float val_beg, float val_end);
  static void add_cst_1_1(float *buf_ptr, int32_t nbr_spl, float val);
  static void add_cst_1_2(float *buf_1_ptr, float *buf_2_ptr, int32_t nbr_spl, float val);
  static void linop_cst_1_1(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float mul, float add);
  static void linop_cst_ip_1(float *buf_ptr, int32_t nbr_spl, float mul, float add);
  static void add_sub_ip_2_2(float *buf_1_ptr, float *buf_2_ptr, int32_t nbr_spl);
};

} // namespace kiv::dsp
