#include "kiv/dsp/BasicMixing.h"

#include "kiv/dsp/BasicMixingFpu.h"
#include "kiv/odbg/Log.h"

namespace kiv::dsp {

void BasicMixing::setup() { use_instance().setup_internal(); }

bool BasicMixing::is_ready() { return use_instance()._state == State_READY; }

BasicMixing::BasicMixing() { setup_internal(); }

BasicMixing &BasicMixing::use_instance() {
  static BasicMixing instance;
  return instance;
}

void BasicMixing::setup_internal() {
  if (_state == State_READY) {
    return;
  }
  setup_fpu();
  // 3DNow! is absent on the 64-bit processors we build for: the portable set
  // stays in place whatever the processor reports.
  KIV_LOG(kiv::odbg::Debugger::Level_INFO, "setup_internal(): Using classic FPU instruction set.");
  _state = State_READY;
  KIV_LOG(kiv::odbg::Debugger::Level_INFO, "setup_internal(): Mixing routines ready to use.");
}

void BasicMixing::setup_fpu() {
  scale_1_v = &BasicMixingFpu::scale_1_v;
  scale_1_vlr = &BasicMixingFpu::scale_1_vlr;
  scale_1_vlrauto = &BasicMixingFpu::scale_1_vlrauto;
  scale_2_v = &BasicMixingFpu::scale_2_v;
  scale_2_vlr = &BasicMixingFpu::scale_2_vlr;
  scale_2_vlrauto = &BasicMixingFpu::scale_2_vlrauto;
  copy_1_1 = &BasicMixingFpu::copy_1_1;
  copy_1_1_v = &BasicMixingFpu::copy_1_1_v;
  copy_1_1_vlr = &BasicMixingFpu::copy_1_1_vlr;
  copy_1_1_vlrauto = &BasicMixingFpu::copy_1_1_vlrauto;
  copy_1_2 = &BasicMixingFpu::copy_1_2;
  copy_1_2_v = &BasicMixingFpu::copy_1_2_v;
  copy_1_2_vlr = &BasicMixingFpu::copy_1_2_vlr;
  copy_1_2_vlrauto = &BasicMixingFpu::copy_1_2_vlrauto;
  copy_2_1 = &BasicMixingFpu::copy_2_1;
  copy_2_1_v = &BasicMixingFpu::copy_2_1_v;
  copy_2_1_vlr = &BasicMixingFpu::copy_2_1_vlr;
  copy_2_1_vlrauto = &BasicMixingFpu::copy_2_1_vlrauto;
  copy_2_2 = &BasicMixingFpu::copy_2_2;
  copy_2_2_v = &BasicMixingFpu::copy_2_2_v;
  copy_2_2_vlr = &BasicMixingFpu::copy_2_2_vlr;
  copy_2_2_vlrauto = &BasicMixingFpu::copy_2_2_vlrauto;
  copy_spread_1_2_v = &BasicMixingFpu::copy_spread_1_2_v;
  copy_spread_1_2_vlr = &BasicMixingFpu::copy_spread_1_2_vlr;
  copy_spread_1_2_vlrauto = &BasicMixingFpu::copy_spread_1_2_vlrauto;
  copy_xfade_2_1_v = &BasicMixingFpu::copy_xfade_2_1_v;
  copy_xfade_2_1_vlr = &BasicMixingFpu::copy_xfade_2_1_vlr;
  copy_xfade_2_1_vlrauto = &BasicMixingFpu::copy_xfade_2_1_vlrauto;
  copy_mat_2_2_v = &BasicMixingFpu::copy_mat_2_2_v;
  copy_mat_2_2_vlr = &BasicMixingFpu::copy_mat_2_2_vlr;
  copy_mat_2_2_vlrauto = &BasicMixingFpu::copy_mat_2_2_vlrauto;
  copy_1_2i = &BasicMixingFpu::copy_1_2i;
  copy_1_2i_v = &BasicMixingFpu::copy_1_2i_v;
  copy_1_2i_vlr = &BasicMixingFpu::copy_1_2i_vlr;
  copy_1_2i_vlrauto = &BasicMixingFpu::copy_1_2i_vlrauto;
  copy_2_2i = &BasicMixingFpu::copy_2_2i;
  copy_2_2i_v = &BasicMixingFpu::copy_2_2i_v;
  copy_2_2i_vlr = &BasicMixingFpu::copy_2_2i_vlr;
  copy_2_2i_vlrauto = &BasicMixingFpu::copy_2_2i_vlrauto;
  copy_2i_1 = &BasicMixingFpu::copy_2i_1;
  copy_2i_1_v = &BasicMixingFpu::copy_2i_1_v;
  copy_2i_1_vlr = &BasicMixingFpu::copy_2i_1_vlr;
  copy_2i_1_vlrauto = &BasicMixingFpu::copy_2i_1_vlrauto;
  copy_2i_2 = &BasicMixingFpu::copy_2i_2;
  copy_2i_2_v = &BasicMixingFpu::copy_2i_2_v;
  copy_2i_2_vlr = &BasicMixingFpu::copy_2i_2_vlr;
  copy_2i_2_vlrauto = &BasicMixingFpu::copy_2i_2_vlrauto;
  copy_4_4i = &BasicMixingFpu::copy_4_4i;
  copy_2_4i2 = &BasicMixingFpu::copy_2_4i2;
  copy_4i_1 = &BasicMixingFpu::copy_4i_1;
  copy_4i_4 = &BasicMixingFpu::copy_4i_4;
  copy_4i2_2 = &BasicMixingFpu::copy_4i2_2;
  copy_1_ni1 = &BasicMixingFpu::copy_1_ni1;
  copy_ni1_1 = &BasicMixingFpu::copy_ni1_1;
  copy_nip_mip = &BasicMixingFpu::copy_nip_mip;
  mix_1_1 = &BasicMixingFpu::mix_1_1;
  mix_1_1_v = &BasicMixingFpu::mix_1_1_v;
  mix_1_1_vlr = &BasicMixingFpu::mix_1_1_vlr;
  mix_1_1_vlrauto = &BasicMixingFpu::mix_1_1_vlrauto;
  mix_1_2 = &BasicMixingFpu::mix_1_2;
  mix_1_2_v = &BasicMixingFpu::mix_1_2_v;
  mix_1_2_vlr = &BasicMixingFpu::mix_1_2_vlr;
  mix_1_2_vlrauto = &BasicMixingFpu::mix_1_2_vlrauto;
  mix_2_1 = &BasicMixingFpu::mix_2_1;
  mix_2_1_v = &BasicMixingFpu::mix_2_1_v;
  mix_2_1_vlr = &BasicMixingFpu::mix_2_1_vlr;
  mix_2_1_vlrauto = &BasicMixingFpu::mix_2_1_vlrauto;
  mix_2_2 = &BasicMixingFpu::mix_2_2;
  mix_2_2_v = &BasicMixingFpu::mix_2_2_v;
  mix_2_2_vlr = &BasicMixingFpu::mix_2_2_vlr;
  mix_2_2_vlrauto = &BasicMixingFpu::mix_2_2_vlrauto;
  mix_spread_1_2_v = &BasicMixingFpu::mix_spread_1_2_v;
  mix_spread_1_2_vlr = &BasicMixingFpu::mix_spread_1_2_vlr;
  mix_spread_1_2_vlrauto = &BasicMixingFpu::mix_spread_1_2_vlrauto;
  mix_mat_2_2_v = &BasicMixingFpu::mix_mat_2_2_v;
  mix_mat_2_2_vlr = &BasicMixingFpu::mix_mat_2_2_vlr;
  mix_mat_2_2_vlrauto = &BasicMixingFpu::mix_mat_2_2_vlrauto;
  mix_1_2i = &BasicMixingFpu::mix_1_2i;
  mix_1_2i_v = &BasicMixingFpu::mix_1_2i_v;
  mix_1_2i_vlr = &BasicMixingFpu::mix_1_2i_vlr;
  mix_1_2i_vlrauto = &BasicMixingFpu::mix_1_2i_vlrauto;
  mix_2_2i = &BasicMixingFpu::mix_2_2i;
  mix_2_2i_v = &BasicMixingFpu::mix_2_2i_v;
  mix_2_2i_vlr = &BasicMixingFpu::mix_2_2i_vlr;
  mix_2_2i_vlrauto = &BasicMixingFpu::mix_2_2i_vlrauto;
  mix_2i_1 = &BasicMixingFpu::mix_2i_1;
  mix_2i_1_v = &BasicMixingFpu::mix_2i_1_v;
  mix_2i_1_vlr = &BasicMixingFpu::mix_2i_1_vlr;
  mix_2i_1_vlrauto = &BasicMixingFpu::mix_2i_1_vlrauto;
  mix_2i_2 = &BasicMixingFpu::mix_2i_2;
  mix_2i_2_v = &BasicMixingFpu::mix_2i_2_v;
  mix_2i_2_vlr = &BasicMixingFpu::mix_2i_2_vlr;
  mix_2i_2_vlrauto = &BasicMixingFpu::mix_2i_2_vlrauto;
  mix_ni1_1 = &BasicMixingFpu::mix_ni1_1;
  mult_1_1 = &BasicMixingFpu::mult_1_1;
  mult_ip_1_1 = &BasicMixingFpu::mult_ip_1_1;
  mult_ip_1_2 = &BasicMixingFpu::mult_ip_1_2;
  mult_ip_2_2 = &BasicMixingFpu::mult_ip_2_2;
  clear = &BasicMixingFpu::clear;
  clear_nim = &BasicMixingFpu::clear_nim;
  fill = &BasicMixingFpu::fill;
  fill_lr = &BasicMixingFpu::fill_lr;
  fill_lrauto = &BasicMixingFpu::fill_lrauto;
  add_cst_1_1 = &BasicMixingFpu::add_cst_1_1;
  add_cst_1_2 = &BasicMixingFpu::add_cst_1_2;
  linop_cst_1_1 = &BasicMixingFpu::linop_cst_1_1;
  linop_cst_ip_1 = &BasicMixingFpu::linop_cst_ip_1;
  add_sub_ip_2_2 = &BasicMixingFpu::add_sub_ip_2_2;
}

} // namespace kiv::dsp
