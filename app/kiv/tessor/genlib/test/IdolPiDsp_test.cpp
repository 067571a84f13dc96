#include "ProcHost.h"

#include "kiv/gesk/SimpleFactoryBase.h"
#include "kiv/gesk/SimplePluginDspInstantiator.h"
#include "kiv/smev/Err.h"
#include "kiv/smev/ParamScope.h"
#include "kiv/smev/PluginDsp.h"
#include "kiv/tessor/genlib/idol/IdolDsp.h"
#include "kiv/tessor/genlib/idol/IdolPiDsp.h"
#include "kiv/tessor/genlib/idol/ParamMapAmp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using kiv::smev::PluginDsp;
using kiv::tessor::genlib::idol::IdolDsp;
using kiv::tessor::genlib::idol::IdolPiDsp;
using kiv::tessor::genlib::idol::ParamMapAmp;
using kiv::tessor::genlib::test::PinBufs;
using kiv::tessor::genlib::test::ProcHost;

constexpr const char *IDOL_ID = "Test#Idol";

const kiv::gesk::SimpleComboEntry g_table[] = {
    {{&kiv::gesk::SimplePluginDspInstantiator<IdolPiDsp>::instantiate, IDOL_ID}, {nullptr, nullptr}},
    {{nullptr, nullptr}, {nullptr, nullptr}},
};

void set(IdolDsp &dsp, int index, double val) { dsp.use_param_val_list().use_param(index).start_ramp(val, val, 0); }

// A mono DSP with a silent side chain, fed a square of the amplitude for
// nbr_spl samples in parts of 256.
void feed(IdolDsp &dsp, float amp, long nbr_spl) {
  std::vector<float> in(256);
  std::vector<float> out(256);
  std::vector<float> sc(256, 0.0f);
  const float *src[1] = {in.data()};
  const float *sc_arr[1] = {sc.data()};
  float *dst[1] = {out.data()};
  for (long pos = 0; pos < nbr_spl; pos += 256) {
    for (long i = 0; i < 256; ++i) {
      in[std::size_t(i)] = ((pos + i) / 50 % 2 == 0) ? amp : -amp;
    }
    dsp.process_block(true, dst, src, sc_arr, 0, 256);
  }
}

IdolDsp &make(IdolDsp &dsp, double fs) {
  dsp.set_max_proc_len(256);
  dsp.set_sample_freq(fs);
  dsp.set_nbr_chn(1, 1);
  dsp.clear_buffers();
  return dsp;
}

TEST(IdolPiDsp, WithoutEnvelopeTheCutoffIsTheParameterWithinItsLimits) {
  IdolDsp dsp;
  make(dsp, 32000);
  set(dsp, IdolDsp::Param_CUTOFF, 1.0); // 20480 Hz
  feed(dsp, 1.0f, 1024);
  EXPECT_NEAR(20480, dsp.get_base_freq(), 1e-6);
  EXPECT_NEAR(15680, dsp.get_cur_freq(), 1e-6);
  set(dsp, IdolDsp::Param_CUTOFF, 0.0);
  feed(dsp, 1.0f, 1024);
  EXPECT_NEAR(20, dsp.get_cur_freq(), 1e-9);
}

TEST(IdolPiDsp, TheEnvelopeMovesTheCutoffByOctaves) {
  const ParamMapAmp map;
  IdolDsp dsp;
  make(dsp, 48000);
  double base_norm = 0;
  dsp.use_param_desc_list().use_desc(IdolDsp::Param_CUTOFF).conv_nat_to_norm(1000, base_norm);
  set(dsp, IdolDsp::Param_CUTOFF, base_norm);
  set(dsp, IdolDsp::Param_AMP, map.conv_nat_to_norm(2));
  feed(dsp, 1.0f, 48000);
  EXPECT_NEAR(4000, dsp.get_cur_freq(), 40);

  // Up to the limit, never beyond.
  set(dsp, IdolDsp::Param_AMP, map.conv_nat_to_norm(10));
  feed(dsp, 1.0f, 4800);
  EXPECT_NEAR(48000 * 0.49, dsp.get_cur_freq(), 1e-6);

  // Downwards, never under 20 Hz.
  set(dsp, IdolDsp::Param_AMP, map.conv_nat_to_norm(-2));
  feed(dsp, 1.0f, 4800);
  EXPECT_NEAR(250, dsp.get_cur_freq(), 3);
  set(dsp, IdolDsp::Param_AMP, map.conv_nat_to_norm(-10));
  feed(dsp, 1.0f, 4800);
  EXPECT_NEAR(20, dsp.get_cur_freq(), 1e-9);

  // A silent side chain leaves the base; amplitude 0 restores it at once.
  set(dsp, IdolDsp::Param_AMP, map.conv_nat_to_norm(2));
  set(dsp, IdolDsp::Param_SIDECHAIN, 1);
  feed(dsp, 1.0f, 96000); // twenty release times

  EXPECT_NEAR(1000, dsp.get_cur_freq(), 1);
  set(dsp, IdolDsp::Param_SIDECHAIN, 0);
  feed(dsp, 1.0f, 4800);
  set(dsp, IdolDsp::Param_AMP, 0.5);
  feed(dsp, 1.0f, 256);
  EXPECT_NEAR(1000, dsp.get_cur_freq(), 1e-6);
}

TEST(IdolPiDsp, TheAmplitudeMapIsSymmetricAroundTheMiddle) {
  const ParamMapAmp map;
  EXPECT_DOUBLE_EQ(0.0, map.conv_norm_to_nat(0.5));
  EXPECT_NEAR(10.0, map.conv_norm_to_nat(1), 1e-12);
  EXPECT_NEAR(-10.0, map.conv_norm_to_nat(0), 1e-12);
  for (const double n : {0.0, 0.1, 0.5, 0.6, 1.0}) {
    EXPECT_NEAR(n, map.conv_nat_to_norm(map.conv_norm_to_nat(n)), 1e-12);
  }
}

TEST(IdolPiDsp, EveryTypeRunsThroughTheProcessorAndStaysFinite) {
  ProcHost host(g_table, IDOL_ID);
  ASSERT_EQ(0, host._ret);
  ASSERT_EQ(0, host.set_block_len(128));
  int chn_in[2] = {2, 1};
  int chn_out[1] = {2};
  PluginDsp::CmdPlug::SetPinConf conf{};
  conf.conf.audio.port[0] = {2, 2, chn_in};
  conf.conf.audio.port[1] = {1, 1, chn_out};
  ASSERT_EQ(0, host.send(PluginDsp::CmdPlug::SET_PIN_CONF, &conf));
  PluginDsp::CmdPlug::SetSampleFreq rate{44100};
  ASSERT_EQ(0, host.send(PluginDsp::CmdPlug::SET_SAMPLE_FREQ, &rate));
  ASSERT_EQ(0, host.send(PluginDsp::CmdPlug::ACTIVATE, nullptr));
  // Pin 0 main (2 channels), pin 1 side chain (1 channel, laid out as 2).
  PinBufs bufs(2, 2, 512);
  for (int type = 0; type <= 16; ++type) {
    SCOPED_TRACE(type);
    bufs.fill_noise(std::uint32_t(type + 1));
    ASSERT_EQ(0, host.process(bufs, {ProcHost::make_param_evt(0, IdolDsp::Param_TYPE, type),
                                     ProcHost::make_param_evt(0, IdolDsp::Param_RESO, 0.5),
                                     ProcHost::make_param_evt(0, IdolDsp::Param_AMP, 0.6)}));
    for (int chn = 0; chn < 2; ++chn) {
      for (const float v : bufs.out(0, chn)) {
        ASSERT_TRUE(std::isfinite(v));
      }
    }
  }
  double val = -7;
  PluginDsp::CmdPlug::GetParamVal get{{kiv::smev::ParamScope_AUDIO_IN, 0, 0}, val};
  EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, host.send(PluginDsp::CmdPlug::GET_PARAM_VAL, &get));
  EXPECT_EQ(-7, get.val);
}

} // namespace
