#include "ProcHost.h"

#include "kiv/gesk/SimpleFactoryBase.h"
#include "kiv/gesk/SimplePluginDspInstantiator.h"
#include "kiv/smev/Err.h"
#include "kiv/smev/ParamScope.h"
#include "kiv/smev/PluginDsp.h"
#include "kiv/tessor/genlib/EvtPredParamGlobTempo.h"
#include "kiv/tessor/genlib/ParamMapFdbkBipolar.h"
#include "kiv/tessor/genlib/swirlo/SwirloDsp.h"
#include "kiv/tessor/genlib/swirlo/SwirloPiDsp.h"

#include "test_support/SignalMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using kiv::smev::PluginDsp;
using kiv::tessor::genlib::swirlo::SwirloDsp;
using kiv::tessor::genlib::swirlo::SwirloPiDsp;
using kiv::tessor::genlib::test::PinBufs;
using kiv::tessor::genlib::test::ProcHost;
using Event = PluginDsp::Event;

constexpr const char *SWIRLO_ID = "Test#Swirlo";
constexpr double FS = 48000;

const kiv::gesk::SimpleComboEntry g_table[] = {
    {{&kiv::gesk::SimplePluginDspInstantiator<SwirloPiDsp>::instantiate, SWIRLO_ID}, {nullptr, nullptr}},
    {{nullptr, nullptr}, {nullptr, nullptr}},
};

Event make_tempo_evt(int timestamp, double bpm) {
  Event evt{};
  evt.evt_type = PluginDsp::EventType_TEMPO;
  evt.timestamp = timestamp;
  evt.data.tempo.tempo = bpm;
  return evt;
}

void set(SwirloDsp &dsp, int index, double val) { dsp.use_param_val_list().use_param(index).start_ramp(val, val, 0); }

// Silence through up to 8 channels.
void run(SwirloDsp &dsp, long n) {
  std::vector<std::vector<float>> buf(8, std::vector<float>(std::size_t(n), 0.0f));
  float *const arr[8] = {buf[0].data(), buf[1].data(), buf[2].data(), buf[3].data(),
                         buf[4].data(), buf[5].data(), buf[6].data(), buf[7].data()};
  dsp.process_block(true, arr, arr, 0, n);
}

TEST(SwirloPiDsp, WithoutDepthOrFeedbackASineLeavesDelayedByTheDelay) {
  for (const int nbr_chn_out : {1, 2}) {
    SCOPED_TRACE(nbr_chn_out);
    ProcHost host(g_table, SWIRLO_ID);
    ASSERT_EQ(0, host._ret);
    // A mono input reaches every output channel.
    int chn_in[1] = {1};
    int chn_out[1] = {nbr_chn_out};
    PluginDsp::CmdPlug::SetPinConf conf{};
    conf.conf.audio.port[0] = {1, 1, chn_in};
    conf.conf.audio.port[1] = {1, 1, chn_out};
    ASSERT_EQ(0, host.send(PluginDsp::CmdPlug::SET_PIN_CONF, &conf));
    PluginDsp::CmdPlug::SetSampleFreq rate{FS};
    ASSERT_EQ(0, host.send(PluginDsp::CmdPlug::SET_SAMPLE_FREQ, &rate));
    ASSERT_EQ(0, host.send(PluginDsp::CmdPlug::ACTIVATE, nullptr));

    const std::size_t len = 48128;
    const std::vector<float> in = kiv::test::make_sine(1000, FS, len, 0.5);
    std::vector<std::vector<float>> out(std::size_t(nbr_chn_out), std::vector<float>(len, 0.0f));
    std::vector<float> in_buf(512);
    std::vector<std::vector<float>> out_buf(std::size_t(nbr_chn_out), std::vector<float>(512));
    float *in_ptr[1] = {in_buf.data()};
    std::vector<float *> out_ptr;
    for (auto &b : out_buf) {
      out_ptr.push_back(b.data());
    }
    PluginDsp::PinData pin_in{in_ptr, PluginDsp::BufferActivity_NORMAL};
    PluginDsp::PinData pin_out{out_ptr.data(), PluginDsp::BufferActivity_NORMAL};
    const Event depth_evt = ProcHost::make_param_evt(0, SwirloDsp::Param_DEPTH, 0.0);
    const Event *evt_ptr = &depth_evt;
    for (std::size_t pos = 0; pos < len; pos += 512) {
      std::copy(in.begin() + long(pos), in.begin() + long(pos) + 512, in_buf.begin());
      PluginDsp::CmdPlug::Process rec{};
      rec.info.port[0].pin_ptr = &pin_in;
      rec.info.port[1].pin_ptr = &pin_out;
      rec.info.evt_list.evt_ptr_arr = &evt_ptr;
      rec.info.evt_list.nbr_evt = (pos == 0) ? 1 : 0;
      rec.nbr_spl = 512;
      ASSERT_EQ(0, host.send(PluginDsp::CmdPlug::PROCESS, &rec));
      for (int chn = 0; chn < nbr_chn_out; ++chn) {
        std::copy(out_buf[std::size_t(chn)].begin(), out_buf[std::size_t(chn)].end(),
                  out[std::size_t(chn)].begin() + long(pos));
      }
    }
    for (int chn = 0; chn < nbr_chn_out; ++chn) {
      // A whole number of periods apart, so compared sample by sample.
      double max_err = 0;
      for (std::size_t i = 24000; i < 48000; ++i) {
        max_err = std::max(max_err, double(std::fabs(out[std::size_t(chn)][i] - in[i - 192])));
      }
      EXPECT_LT(max_err, 1e-3);
      EXPECT_NEAR(0.0, kiv::test::measure_gain_db(in, out[std::size_t(chn)], 1000, FS, 24000, 48000), 0.1);
    }
  }
}

TEST(SwirloDsp, TheSweepPeriodFollowsTheTempoOrItsOwnSpeed) {
  SwirloDsp dsp;
  dsp.set_sample_freq(FS);
  ASSERT_EQ(0, dsp.set_nbr_chn(2, 2));
  dsp.clear_buffers();
  EXPECT_DOUBLE_EQ(2.0, dsp.get_period());
  dsp.set_tempo(120);
  EXPECT_DOUBLE_EQ(1.0, dsp.get_period());
  // Tempos that would stop or race the sweep are ignored.
  for (const double bad : {0.0, -60.0, std::nan("")}) {
    dsp.set_tempo(bad);
    EXPECT_DOUBLE_EQ(1.0, dsp.get_period());
  }

  double speed = 0;
  dsp.use_param_desc_list().use_desc(SwirloDsp::Param_SPEED).conv_nat_to_norm(0.5, speed);
  set(dsp, SwirloDsp::Param_SPEED, speed);
  set(dsp, SwirloDsp::Param_TEMPO_CTRL, 1);
  run(dsp, 64);
  EXPECT_NEAR(0.5, dsp.get_period(), 1e-9);
  dsp.set_tempo(60);
  EXPECT_NEAR(0.5, dsp.get_period(), 1e-9);
}

TEST(SwirloDsp, PhaseFeedbackAndChannelOffsetsHoldTheirLimits) {
  SwirloDsp dsp;
  dsp.set_sample_freq(FS);
  set(dsp, SwirloDsp::Param_PHASE_SET, 1.0);
  run(dsp, 64);
  EXPECT_DOUBLE_EQ(0.999, dsp.get_phase_set());

  struct FdbkCase {
    double norm;
    double nat;
  };
  for (const FdbkCase c : {FdbkCase{0.5, 0.0}, FdbkCase{0.0, -0.995}, FdbkCase{1.0, 0.995}}) {
    set(dsp, SwirloDsp::Param_FEEDBACK, c.norm);
    run(dsp, 64);
    EXPECT_NEAR(c.nat, dsp.get_feedback(), 1e-12) << c.norm;
  }
  kiv::tessor::genlib::ParamMapFdbkBipolar map;
  for (const double n : {0.0, 0.1, 0.3, 0.5, 0.77, 1.0}) {
    EXPECT_NEAR(n, map.conv_nat_to_norm(map.conv_norm_to_nat(n)), 1e-12);
  }

  struct ChnCase {
    int nbr_out;
    double step;
  };
  for (const ChnCase c : {ChnCase{1, 0.0}, ChnCase{2, 0.25}, ChnCase{8, 0.25 / 7}}) {
    ASSERT_EQ(0, dsp.set_nbr_chn(1, c.nbr_out));
    EXPECT_DOUBLE_EQ(c.step, dsp.get_rel_phase_step()) << c.nbr_out;
  }
}

TEST(SwirloDsp, ARampIsAppliedInSegmentsAndAdvancesWithoutAudio) {
  SwirloDsp dsp;
  dsp.set_sample_freq(FS);
  dsp.clear_buffers();
  dsp.use_param_val_list().use_param(SwirloDsp::Param_FEEDBACK).start_ramp(0.5, 1.0, 1000);
  std::vector<float> buf(1000, 0.0f);
  float *const arr[1] = {buf.data()};
  dsp.process_block(false, arr, arr, 0, 640);
  EXPECT_NEAR(0.5 + 0.5 * 640 / 1000.0, dsp.use_param_val_list().use_param(SwirloDsp::Param_FEEDBACK).get_val(),
              1e-9);
  dsp.process_block(false, arr, arr, 0, 1000);
  EXPECT_NEAR(0.995, dsp.get_feedback(), 1e-12);
}

TEST(SwirloPiDsp, TempoEventsPassAndOtherScopesAreAnInvalidLocation) {
  kiv::tessor::genlib::EvtPredParamGlobTempo pred;
  const Event tempo = make_tempo_evt(0, 120);
  const Event glob = ProcHost::make_param_evt(0, 0, 0.5);
  const Event other = ProcHost::make_param_evt(0, 0, 0.5, 0, kiv::smev::ParamScope_AUDIO_IN);
  EXPECT_TRUE(pred(&tempo));
  EXPECT_TRUE(pred(&glob));
  EXPECT_FALSE(pred(&other));
  EXPECT_FALSE(pred(nullptr));

  ProcHost host(g_table, SWIRLO_ID);
  ASSERT_EQ(0, host.start(FS, 1, 2));
  PinBufs bufs(1, 2, 256);
  bufs.fill_noise(1);
  ASSERT_EQ(0, host.process(bufs, {make_tempo_evt(10, 120), make_tempo_evt(20, 0), ProcHost::make_param_evt(5, 77, 1)}));

  double val = -7.0;
  PluginDsp::CmdPlug::GetParamVal get{{kiv::smev::ParamScope_AUDIO_IN, 0, 0}, val};
  EXPECT_EQ(kiv::smev::Err_INVALID_PARAM_LOCATION, host.send(PluginDsp::CmdPlug::GET_PARAM_VAL, &get));
  EXPECT_EQ(-7.0, get.val);
  PluginDsp::CmdPlug::ConvParamNorm conv{0.5, -1, {kiv::smev::ParamScope_AUDIO_OUT, 0, 0}};
  EXPECT_EQ(kiv::smev::Err_INVALID_PARAM_LOCATION, host.send(PluginDsp::CmdPlug::CONV_PARAM_NORM_TO_NAT, &conv));

  // Two inputs into three outputs is refused.
  int chn_in[1] = {2};
  int chn_out[1] = {3};
  PluginDsp::CmdPlug::SetPinConf conf{};
  conf.conf.audio.port[0] = {1, 1, chn_in};
  conf.conf.audio.port[1] = {1, 1, chn_out};
  EXPECT_EQ(kiv::smev::Err_INVALID_PIN_CONF, host.send(PluginDsp::CmdPlug::SET_PIN_CONF, &conf));
}

} // namespace
