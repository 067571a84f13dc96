#include "kiv/dsp/BasicMixingAlign.h"

#include "kiv/archi/CpuId.h"
#include "kiv/dsp/BasicMixingSse.h"
#include "kiv/odbg/Log.h"

namespace kiv::dsp {

namespace {

using Sse = BasicMixingSse<Vect128MemOpAlign, Vect128MemOpAlign>;

} // namespace

void BasicMixingAlign::setup() { use_instance().setup_internal(); }

bool BasicMixingAlign::is_ready() { return use_instance()._ready_flag; }

BasicMixingAlign &BasicMixingAlign::use_instance() {
  static BasicMixingAlign instance;
  return instance;
}

void BasicMixingAlign::setup_internal() {
  if (_ready_flag) {
    return;
  }
  BasicMixing::setup();
  setup_unaligned();
  const auto &cpu = kiv::archi::CpuId::use_instance();
  if (cpu.has_sse()) {
    KIV_LOG(kiv::odbg::Debugger::Level_INFO, "setup_internal(): Using SSE instruction set for aligned data.");
    setup_sse();
  } else if (cpu.has_altivec()) {
    KIV_LOG(kiv::odbg::Debugger::Level_INFO, "setup_internal(): Using Altivec instruction set for aligned data.");
    setup_altivec();
  } else {
    KIV_LOG(kiv::odbg::Debugger::Level_INFO, "setup_internal(): Using default instruction set for aligned data.");
  }
  _ready_flag = true;
  KIV_LOG(kiv::odbg::Debugger::Level_INFO, "setup_internal(): Mixing routines ready to use for aligned data.");
}

void BasicMixingAlign::setup_unaligned() {
  scale_1_v = BasicMixing::scale_1_v;
  scale_1_vlr = BasicMixing::scale_1_vlr;
  scale_1_vlrauto = BasicMixing::scale_1_vlrauto;
  scale_2_v = BasicMixing::scale_2_v;
  scale_2_vlr = BasicMixing::scale_2_vlr;
  scale_2_vlrauto = BasicMixing::scale_2_vlrauto;
  copy_1_1 = BasicMixing::copy_1_1;
  copy_1_1_v = BasicMixing::copy_1_1_v;
  copy_1_1_vlr = BasicMixing::copy_1_1_vlr;
  copy_1_1_vlrauto = BasicMixing::copy_1_1_vlrauto;
  copy_1_2 = BasicMixing::copy_1_2;
  copy_1_2_v = BasicMixing::copy_1_2_v;
  copy_1_2_vlr = BasicMixing::copy_1_2_vlr;
  copy_1_2_vlrauto = BasicMixing::copy_1_2_vlrauto;
  copy_2_1 = BasicMixing::copy_2_1;
  copy_2_1_v = BasicMixing::copy_2_1_v;
  copy_2_1_vlr = BasicMixing::copy_2_1_vlr;
  copy_2_1_vlrauto = BasicMixing::copy_2_1_vlrauto;
  copy_2_2 = BasicMixing::copy_2_2;
  copy_2_2_v = BasicMixing::copy_2_2_v;
  copy_2_2_vlr = BasicMixing::copy_2_2_vlr;
  copy_2_2_vlrauto = BasicMixing::copy_2_2_vlrauto;
  copy_spread_1_2_v = BasicMixing::copy_spread_1_2_v;
  copy_spread_1_2_vlr = BasicMixing::copy_spread_1_2_vlr;
  copy_spread_1_2_vlrauto = BasicMixing::copy_spread_1_2_vlrauto;
  copy_xfade_2_1_v = BasicMixing::copy_xfade_2_1_v;
  copy_xfade_2_1_vlr = BasicMixing::copy_xfade_2_1_vlr;
  copy_xfade_2_1_vlrauto = BasicMixing::copy_xfade_2_1_vlrauto;
  copy_mat_2_2_v = BasicMixing::copy_mat_2_2_v;
  copy_mat_2_2_vlr = BasicMixing::copy_mat_2_2_vlr;
  copy_mat_2_2_vlrauto = BasicMixing::copy_mat_2_2_vlrauto;
  copy_1_2i = BasicMixing::copy_1_2i;
  copy_1_2i_v = BasicMixing::copy_1_2i_v;
  copy_1_2i_vlr = BasicMixing::copy_1_2i_vlr;
  copy_1_2i_vlrauto = BasicMixing::copy_1_2i_vlrauto;
  copy_2_2i = BasicMixing::copy_2_2i;
  copy_2_2i_v = BasicMixing::copy_2_2i_v;
  copy_2_2i_vlr = BasicMixing::copy_2_2i_vlr;
  copy_2_2i_vlrauto = BasicMixing::copy_2_2i_vlrauto;
  copy_2i_1 = BasicMixing::copy_2i_1;
  copy_2i_1_v = BasicMixing::copy_2i_1_v;
  copy_2i_1_vlr = BasicMixing::copy_2i_1_vlr;
  copy_2i_1_vlrauto = BasicMixing::copy_2i_1_vlrauto;
  copy_2i_2 = BasicMixing::copy_2i_2;
  copy_2i_2_v = BasicMixing::copy_2i_2_v;
  copy_2i_2_vlr = BasicMixing::copy_2i_2_vlr;
  copy_2i_2_vlrauto = BasicMixing::copy_2i_2_vlrauto;
  copy_4_4i = BasicMixing::copy_4_4i;
  copy_2_4i2 = BasicMixing::copy_2_4i2;
  copy_4i_1 = BasicMixing::copy_4i_1;
  copy_4i_4 = BasicMixing::copy_4i_4;
  copy_4i2_2 = BasicMixing::copy_4i2_2;
  copy_1_ni1 = BasicMixing::copy_1_ni1;
  copy_ni1_1 = BasicMixing::copy_ni1_1;
  copy_nip_mip = BasicMixing::copy_nip_mip;
  mix_1_1 = BasicMixing::mix_1_1;
  mix_1_1_v = BasicMixing::mix_1_1_v;
  mix_1_1_vlr = BasicMixing::mix_1_1_vlr;
  mix_1_1_vlrauto = BasicMixing::mix_1_1_vlrauto;
  mix_1_2 = BasicMixing::mix_1_2;
  mix_1_2_v = BasicMixing::mix_1_2_v;
  mix_1_2_vlr = BasicMixing::mix_1_2_vlr;
  mix_1_2_vlrauto = BasicMixing::mix_1_2_vlrauto;
  mix_2_1 = BasicMixing::mix_2_1;
  mix_2_1_v = BasicMixing::mix_2_1_v;
  mix_2_1_vlr = BasicMixing::mix_2_1_vlr;
  mix_2_1_vlrauto = BasicMixing::mix_2_1_vlrauto;
  mix_2_2 = BasicMixing::mix_2_2;
  mix_2_2_v = BasicMixing::mix_2_2_v;
  mix_2_2_vlr = BasicMixing::mix_2_2_vlr;
  mix_2_2_vlrauto = BasicMixing::mix_2_2_vlrauto;
  mix_spread_1_2_v = BasicMixing::mix_spread_1_2_v;
  mix_spread_1_2_vlr = BasicMixing::mix_spread_1_2_vlr;
  mix_spread_1_2_vlrauto = BasicMixing::mix_spread_1_2_vlrauto;
  mix_mat_2_2_v = BasicMixing::mix_mat_2_2_v;
  mix_mat_2_2_vlr = BasicMixing::mix_mat_2_2_vlr;
  mix_mat_2_2_vlrauto = BasicMixing::mix_mat_2_2_vlrauto;
  mix_1_2i = BasicMixing::mix_1_2i;
  mix_1_2i_v = BasicMixing::mix_1_2i_v;
  mix_1_2i_vlr = BasicMixing::mix_1_2i_vlr;
  mix_1_2i_vlrauto = BasicMixing::mix_1_2i_vlrauto;
  mix_2_2i = BasicMixing::mix_2_2i;
  mix_2_2i_v = BasicMixing::mix_2_2i_v;
  mix_2_2i_vlr = BasicMixing::mix_2_2i_vlr;
  mix_2_2i_vlrauto = BasicMixing::mix_2_2i_vlrauto;
  mix_2i_1 = BasicMixing::mix_2i_1;
  mix_2i_1_v = BasicMixing::mix_2i_1_v;
  mix_2i_1_vlr = BasicMixing::mix_2i_1_vlr;
  mix_2i_1_vlrauto = BasicMixing::mix_2i_1_vlrauto;
  mix_2i_2 = BasicMixing::mix_2i_2;
  mix_2i_2_v = BasicMixing::mix_2i_2_v;
  mix_2i_2_vlr = BasicMixing::mix_2i_2_vlr;
  mix_2i_2_vlrauto = BasicMixing::mix_2i_2_vlrauto;
  mix_ni1_1 = BasicMixing::mix_ni1_1;
  mult_1_1 = BasicMixing::mult_1_1;
  mult_ip_1_1 = BasicMixing::mult_ip_1_1;
  mult_ip_1_2 = BasicMixing::mult_ip_1_2;
  mult_ip_2_2 = BasicMixing::mult_ip_2_2;
  clear = BasicMixing::clear;
  clear_nim = BasicMixing::clear_nim;
  fill = BasicMixing::fill;
  fill_lr = BasicMixing::fill_lr;
  fill_lrauto = BasicMixing::fill_lrauto;
  add_cst_1_1 = BasicMixing::add_cst_1_1;
  add_cst_1_2 = BasicMixing::add_cst_1_2;
  linop_cst_1_1 = BasicMixing::linop_cst_1_1;
  linop_cst_ip_1 = BasicMixing::linop_cst_ip_1;
  add_sub_ip_2_2 = BasicMixing::add_sub_ip_2_2;
}

// No AltiVec kernels: the general ones stay.
void BasicMixingAlign::setup_altivec() {}

void BasicMixingAlign::setup_sse() {
  scale_1_v = [](auto... args) { Sse::scale_1_v(args...); };
  scale_1_vlr = [](auto... args) { Sse::scale_1_vlr(args...); };
  scale_1_vlrauto = &Sse::scale_1_vlrauto;
  scale_2_v = &Sse::scale_2_v;
  scale_2_vlr = &Sse::scale_2_vlr;
  scale_2_vlrauto = &Sse::scale_2_vlrauto;
  copy_1_1 = &Sse::copy_1_1;
  copy_1_1_v = &Sse::copy_1_1_v;
  copy_1_1_vlr = &Sse::copy_1_1_vlr;
  copy_1_1_vlrauto = &Sse::copy_1_1_vlrauto;
  copy_1_2 = &Sse::copy_1_2;
  copy_1_2_v = &Sse::copy_1_2_v;
  copy_1_2_vlr = &Sse::copy_1_2_vlr;
  copy_1_2_vlrauto = &Sse::copy_1_2_vlrauto;
  copy_2_1 = [](auto... args) { Sse::copy_2_1(args...); };
  copy_2_1_v = &Sse::copy_2_1_v;
  copy_2_1_vlr = &Sse::copy_2_1_vlr;
  copy_2_1_vlrauto = &Sse::copy_2_1_vlrauto;
  copy_2_2 = &Sse::copy_2_2;
  copy_2_2_v = &Sse::copy_2_2_v;
  copy_2_2_vlr = &Sse::copy_2_2_vlr;
  copy_2_2_vlrauto = &Sse::copy_2_2_vlrauto;
  copy_spread_1_2_v = &Sse::copy_spread_1_2_v;
  copy_spread_1_2_vlr = &Sse::copy_spread_1_2_vlr;
  copy_spread_1_2_vlrauto = &Sse::copy_spread_1_2_vlrauto;
  copy_xfade_2_1_v = &Sse::copy_xfade_2_1_v;
  copy_xfade_2_1_vlr = &Sse::copy_xfade_2_1_vlr;
  copy_xfade_2_1_vlrauto = &Sse::copy_xfade_2_1_vlrauto;
  copy_mat_2_2_v = &Sse::copy_mat_2_2_v;
  copy_mat_2_2_vlr = &Sse::copy_mat_2_2_vlr;
  copy_mat_2_2_vlrauto = &Sse::copy_mat_2_2_vlrauto;
  copy_1_2i = &Sse::copy_1_2i;
  copy_1_2i_v = &Sse::copy_1_2i_v;
  copy_1_2i_vlr = &Sse::copy_1_2i_vlr;
  copy_1_2i_vlrauto = &Sse::copy_1_2i_vlrauto;
  copy_2_2i = &Sse::copy_2_2i;
  copy_2_2i_v = &Sse::copy_2_2i_v;
  copy_2_2i_vlr = &Sse::copy_2_2i_vlr;
  copy_2_2i_vlrauto = &Sse::copy_2_2i_vlrauto;
  copy_2i_1 = &Sse::copy_2i_1;
  copy_2i_1_v = &Sse::copy_2i_1_v;
  copy_2i_1_vlr = &Sse::copy_2i_1_vlr;
  copy_2i_1_vlrauto = &Sse::copy_2i_1_vlrauto;
  copy_2i_2 = &Sse::copy_2i_2;
  copy_2i_2_v = &Sse::copy_2i_2_v;
  copy_2i_2_vlr = &Sse::copy_2i_2_vlr;
  copy_2i_2_vlrauto = &Sse::copy_2i_2_vlrauto;
  copy_4_4i = [](auto... args) { Sse::copy_4_4i(args...); };
  copy_2_4i2 = &Sse::copy_2_4i2;
  copy_4i_1 = [](auto... args) { Sse::copy_4i_1(args...); };
  copy_4i_4 = [](auto... args) { Sse::copy_4i_4(args...); };
  copy_4i2_2 = &Sse::copy_4i2_2;
  mix_1_1 = &Sse::mix_1_1;
  mix_1_1_v = [](auto... args) { Sse::mix_1_1_v(args...); };
  mix_1_1_vlr = [](auto... args) { Sse::mix_1_1_vlr(args...); };
  mix_1_1_vlrauto = &Sse::mix_1_1_vlrauto;
  mix_1_2 = &Sse::mix_1_2;
  mix_1_2_v = &Sse::mix_1_2_v;
  mix_1_2_vlr = &Sse::mix_1_2_vlr;
  mix_1_2_vlrauto = &Sse::mix_1_2_vlrauto;
  mix_2_1 = &Sse::mix_2_1;
  mix_2_1_v = &Sse::mix_2_1_v;
  mix_2_1_vlr = &Sse::mix_2_1_vlr;
  mix_2_1_vlrauto = &Sse::mix_2_1_vlrauto;
  mix_2_2 = &Sse::mix_2_2;
  mix_2_2_v = &Sse::mix_2_2_v;
  mix_2_2_vlr = &Sse::mix_2_2_vlr;
  mix_2_2_vlrauto = &Sse::mix_2_2_vlrauto;
  mix_spread_1_2_v = &Sse::mix_spread_1_2_v;
  mix_spread_1_2_vlr = &Sse::mix_spread_1_2_vlr;
  mix_spread_1_2_vlrauto = &Sse::mix_spread_1_2_vlrauto;
  mix_mat_2_2_v = &Sse::mix_mat_2_2_v;
  mix_mat_2_2_vlr = &Sse::mix_mat_2_2_vlr;
  mix_mat_2_2_vlrauto = &Sse::mix_mat_2_2_vlrauto;
  mix_1_2i = &Sse::mix_1_2i;
  mix_1_2i_v = &Sse::mix_1_2i_v;
  mix_1_2i_vlr = &Sse::mix_1_2i_vlr;
  mix_1_2i_vlrauto = &Sse::mix_1_2i_vlrauto;
  mix_2_2i = &Sse::mix_2_2i;
  mix_2_2i_v = &Sse::mix_2_2i_v;
  mix_2_2i_vlr = &Sse::mix_2_2i_vlr;
  mix_2_2i_vlrauto = &Sse::mix_2_2i_vlrauto;
  mix_2i_1 = &Sse::mix_2i_1;
  mix_2i_1_v = &Sse::mix_2i_1_v;
  mix_2i_1_vlr = &Sse::mix_2i_1_vlr;
  mix_2i_1_vlrauto = &Sse::mix_2i_1_vlrauto;
  mix_2i_2 = &Sse::mix_2i_2;
  mix_2i_2_v = &Sse::mix_2i_2_v;
  mix_2i_2_vlr = &Sse::mix_2i_2_vlr;
  mix_2i_2_vlrauto = &Sse::mix_2i_2_vlrauto;
  mult_1_1 = &Sse::mult_1_1;
  mult_ip_1_1 = &Sse::mult_ip_1_1;
  mult_ip_1_2 = &Sse::mult_ip_1_2;
  mult_ip_2_2 = &Sse::mult_ip_2_2;
  clear = &Sse::clear;
  fill = &Sse::fill;
  fill_lr = &Sse::fill_lr;
  fill_lrauto = &Sse::fill_lrauto;
  add_cst_1_1 = &Sse::add_cst_1_1;
  add_cst_1_2 = &Sse::add_cst_1_2;
  linop_cst_1_1 = &Sse::linop_cst_1_1;
  linop_cst_ip_1 = &Sse::linop_cst_ip_1;
  add_sub_ip_2_2 = &Sse::add_sub_ip_2_2;
}

} // namespace kiv::dsp
