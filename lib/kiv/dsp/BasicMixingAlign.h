#pragma once

#include "kiv/dsp/BasicMixing.h"

namespace kiv::dsp {

// The process-wide table of buffer operations for buffers that start on
// 16-byte boundaries, entry for entry the names and arguments of
// BasicMixing. setup() starts from a copy of the general table and, on a
// processor with SSE, takes the aligned vector kernels of
// BasicMixingSse<Vect128MemOpAlign, Vect128MemOpAlign>; the operations on
// any number of interleaved channels stay the general ones. Every buffer
// given to an entry must be aligned (and stay so after whole groups of four
// frames). As BasicMixing: call setup() at start-up, before any thread uses
// the table; after that it is read only and safe on audio threads.
class BasicMixingAlign {
public:
  // Fills the table once per process; later calls do nothing.
  static void setup();
  // True once setup() has run; unlike BasicMixing::is_ready(), asking does
  // not fill the table.
  static bool is_ready();

  static inline decltype(BasicMixing::scale_1_v) scale_1_v = nullptr;
  static inline decltype(BasicMixing::scale_1_vlr) scale_1_vlr = nullptr;
  static inline decltype(BasicMixing::scale_1_vlrauto) scale_1_vlrauto = nullptr;
  static inline decltype(BasicMixing::scale_2_v) scale_2_v = nullptr;
  static inline decltype(BasicMixing::scale_2_vlr) scale_2_vlr = nullptr;
  static inline decltype(BasicMixing::scale_2_vlrauto) scale_2_vlrauto = nullptr;
  static inline decltype(BasicMixing::copy_1_1) copy_1_1 = nullptr;
  static inline decltype(BasicMixing::copy_1_1_v) copy_1_1_v = nullptr;
  static inline decltype(BasicMixing::copy_1_1_vlr) copy_1_1_vlr = nullptr;
  static inline decltype(BasicMixing::copy_1_1_vlrauto) copy_1_1_vlrauto = nullptr;
  static inline decltype(BasicMixing::copy_1_2) copy_1_2 = nullptr;
  static inline decltype(BasicMixing::copy_1_2_v) copy_1_2_v = nullptr;
  static inline decltype(BasicMixing::copy_1_2_vlr) copy_1_2_vlr = nullptr;
  static inline decltype(BasicMixing::copy_1_2_vlrauto) copy_1_2_vlrauto = nullptr;
  static inline decltype(BasicMixing::copy_2_1) copy_2_1 = nullptr;
  static inline decltype(BasicMixing::copy_2_1_v) copy_2_1_v = nullptr;
  static inline decltype(BasicMixing::copy_2_1_vlr) copy_2_1_vlr = nullptr;
  static inline decltype(BasicMixing::copy_2_1_vlrauto) copy_2_1_vlrauto = nullptr;
  static inline decltype(BasicMixing::copy_2_2) copy_2_2 = nullptr;
  static inline decltype(BasicMixing::copy_2_2_v) copy_2_2_v = nullptr;
  static inline decltype(BasicMixing::copy_2_2_vlr) copy_2_2_vlr = nullptr;
  static inline decltype(BasicMixing::copy_2_2_vlrauto) copy_2_2_vlrauto = nullptr;
  static inline decltype(BasicMixing::copy_spread_1_2_v) copy_spread_1_2_v = nullptr;
  static inline decltype(BasicMixing::copy_spread_1_2_vlr) copy_spread_1_2_vlr = nullptr;
  static inline decltype(BasicMixing::copy_spread_1_2_vlrauto) copy_spread_1_2_vlrauto = nullptr;
  static inline decltype(BasicMixing::copy_xfade_2_1_v) copy_xfade_2_1_v = nullptr;
  static inline decltype(BasicMixing::copy_xfade_2_1_vlr) copy_xfade_2_1_vlr = nullptr;
  static inline decltype(BasicMixing::copy_xfade_2_1_vlrauto) copy_xfade_2_1_vlrauto = nullptr;
  static inline decltype(BasicMixing::copy_mat_2_2_v) copy_mat_2_2_v = nullptr;
  static inline decltype(BasicMixing::copy_mat_2_2_vlr) copy_mat_2_2_vlr = nullptr;
  static inline decltype(BasicMixing::copy_mat_2_2_vlrauto) copy_mat_2_2_vlrauto = nullptr;
  static inline decltype(BasicMixing::copy_1_2i) copy_1_2i = nullptr;
  static inline decltype(BasicMixing::copy_1_2i_v) copy_1_2i_v = nullptr;
  static inline decltype(BasicMixing::copy_1_2i_vlr) copy_1_2i_vlr = nullptr;
  static inline decltype(BasicMixing::copy_1_2i_vlrauto) copy_1_2i_vlrauto = nullptr;
  static inline decltype(BasicMixing::copy_2_2i) copy_2_2i = nullptr;
  static inline decltype(BasicMixing::copy_2_2i_v) copy_2_2i_v = nullptr;
  static inline decltype(BasicMixing::copy_2_2i_vlr) copy_2_2i_vlr = nullptr;
  static inline decltype(BasicMixing::copy_2_2i_vlrauto) copy_2_2i_vlrauto = nullptr;
  static inline decltype(BasicMixing::copy_2i_1) copy_2i_1 = nullptr;
  static inline decltype(BasicMixing::copy_2i_1_v) copy_2i_1_v = nullptr;
  static inline decltype(BasicMixing::copy_2i_1_vlr) copy_2i_1_vlr = nullptr;
  static inline decltype(BasicMixing::copy_2i_1_vlrauto) copy_2i_1_vlrauto = nullptr;
  static inline decltype(BasicMixing::copy_2i_2) copy_2i_2 = nullptr;
  static inline decltype(BasicMixing::copy_2i_2_v) copy_2i_2_v = nullptr;
  static inline decltype(BasicMixing::copy_2i_2_vlr) copy_2i_2_vlr = nullptr;
  static inline decltype(BasicMixing::copy_2i_2_vlrauto) copy_2i_2_vlrauto = nullptr;
  static inline decltype(BasicMixing::copy_4_4i) copy_4_4i = nullptr;
  static inline decltype(BasicMixing::copy_2_4i2) copy_2_4i2 = nullptr;
  static inline decltype(BasicMixing::copy_4i_1) copy_4i_1 = nullptr;
  static inline decltype(BasicMixing::copy_4i_4) copy_4i_4 = nullptr;
  static inline decltype(BasicMixing::copy_4i2_2) copy_4i2_2 = nullptr;
  static inline decltype(BasicMixing::copy_1_ni1) copy_1_ni1 = nullptr;
  static inline decltype(BasicMixing::copy_ni1_1) copy_ni1_1 = nullptr;
  static inline decltype(BasicMixing::copy_nip_mip) copy_nip_mip = nullptr;
  static inline decltype(BasicMixing::mix_1_1) mix_1_1 = nullptr;
  static inline decltype(BasicMixing::mix_1_1_v) mix_1_1_v = nullptr;
  static inline decltype(BasicMixing::mix_1_1_vlr) mix_1_1_vlr = nullptr;
  static inline decltype(BasicMixing::mix_1_1_vlrauto) mix_1_1_vlrauto = nullptr;
  static inline decltype(BasicMixing::mix_1_2) mix_1_2 = nullptr;
  static inline decltype(BasicMixing::mix_1_2_v) mix_1_2_v = nullptr;
  static inline decltype(BasicMixing::mix_1_2_vlr) mix_1_2_vlr = nullptr;
  static inline decltype(BasicMixing::mix_1_2_vlrauto) mix_1_2_vlrauto = nullptr;
  static inline decltype(BasicMixing::mix_2_1) mix_2_1 = nullptr;
  static inline decltype(BasicMixing::mix_2_1_v) mix_2_1_v = nullptr;
  static inline decltype(BasicMixing::mix_2_1_vlr) mix_2_1_vlr = nullptr;
  static inline decltype(BasicMixing::mix_2_1_vlrauto) mix_2_1_vlrauto = nullptr;
  static inline decltype(BasicMixing::mix_2_2) mix_2_2 = nullptr;
  static inline decltype(BasicMixing::mix_2_2_v) mix_2_2_v = nullptr;
  static inline decltype(BasicMixing::mix_2_2_vlr) mix_2_2_vlr = nullptr;
  static inline decltype(BasicMixing::mix_2_2_vlrauto) mix_2_2_vlrauto = nullptr;
  static inline decltype(BasicMixing::mix_spread_1_2_v) mix_spread_1_2_v = nullptr;
  static inline decltype(BasicMixing::mix_spread_1_2_vlr) mix_spread_1_2_vlr = nullptr;
  static inline decltype(BasicMixing::mix_spread_1_2_vlrauto) mix_spread_1_2_vlrauto = nullptr;
  static inline decltype(BasicMixing::mix_mat_2_2_v) mix_mat_2_2_v = nullptr;
  static inline decltype(BasicMixing::mix_mat_2_2_vlr) mix_mat_2_2_vlr = nullptr;
  static inline decltype(BasicMixing::mix_mat_2_2_vlrauto) mix_mat_2_2_vlrauto = nullptr;
  static inline decltype(BasicMixing::mix_1_2i) mix_1_2i = nullptr;
  static inline decltype(BasicMixing::mix_1_2i_v) mix_1_2i_v = nullptr;
  static inline decltype(BasicMixing::mix_1_2i_vlr) mix_1_2i_vlr = nullptr;
  static inline decltype(BasicMixing::mix_1_2i_vlrauto) mix_1_2i_vlrauto = nullptr;
  static inline decltype(BasicMixing::mix_2_2i) mix_2_2i = nullptr;
  static inline decltype(BasicMixing::mix_2_2i_v) mix_2_2i_v = nullptr;
  static inline decltype(BasicMixing::mix_2_2i_vlr) mix_2_2i_vlr = nullptr;
  static inline decltype(BasicMixing::mix_2_2i_vlrauto) mix_2_2i_vlrauto = nullptr;
  static inline decltype(BasicMixing::mix_2i_1) mix_2i_1 = nullptr;
  static inline decltype(BasicMixing::mix_2i_1_v) mix_2i_1_v = nullptr;
  static inline decltype(BasicMixing::mix_2i_1_vlr) mix_2i_1_vlr = nullptr;
  static inline decltype(BasicMixing::mix_2i_1_vlrauto) mix_2i_1_vlrauto = nullptr;
  static inline decltype(BasicMixing::mix_2i_2) mix_2i_2 = nullptr;
  static inline decltype(BasicMixing::mix_2i_2_v) mix_2i_2_v = nullptr;
  static inline decltype(BasicMixing::mix_2i_2_vlr) mix_2i_2_vlr = nullptr;
  static inline decltype(BasicMixing::mix_2i_2_vlrauto) mix_2i_2_vlrauto = nullptr;
  static inline decltype(BasicMixing::mix_ni1_1) mix_ni1_1 = nullptr;
  static inline decltype(BasicMixing::mult_1_1) mult_1_1 = nullptr;
  static inline decltype(BasicMixing::mult_ip_1_1) mult_ip_1_1 = nullptr;
  static inline decltype(BasicMixing::mult_ip_1_2) mult_ip_1_2 = nullptr;
  static inline decltype(BasicMixing::mult_ip_2_2) mult_ip_2_2 = nullptr;
  static inline decltype(BasicMixing::clear) clear = nullptr;
  static inline decltype(BasicMixing::clear_nim) clear_nim = nullptr;
  static inline decltype(BasicMixing::fill) fill = nullptr;
  static inline decltype(BasicMixing::fill_lr) fill_lr = nullptr;
  static inline decltype(BasicMixing::fill_lrauto) fill_lrauto = nullptr;
  static inline decltype(BasicMixing::add_cst_1_1) add_cst_1_1 = nullptr;
  static inline decltype(BasicMixing::add_cst_1_2) add_cst_1_2 = nullptr;
  static inline decltype(BasicMixing::linop_cst_1_1) linop_cst_1_1 = nullptr;
  static inline decltype(BasicMixing::linop_cst_ip_1) linop_cst_ip_1 = nullptr;
  static inline decltype(BasicMixing::add_sub_ip_2_2) add_sub_ip_2_2 = nullptr;

private:
  BasicMixingAlign() = default;

  static BasicMixingAlign &use_instance();

  void setup_internal();
  static void setup_unaligned();
  static void setup_sse();
  static void setup_altivec();

  bool _ready_flag = false;
};

} // namespace kiv::dsp
