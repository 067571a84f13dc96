#include "ProcHost.h"

#include "kiv/gesk/SimpleFactoryBase.h"
#include "kiv/gesk/SimplePluginDspInstantiator.h"
#include "kiv/smev/Err.h"
#include "kiv/smev/PluginDsp.h"
#include "kiv/tessor/genlib/vocod/FilterBank.h"
#include "kiv/tessor/genlib/vocod/VocodDsp.h"
#include "kiv/tessor/genlib/vocod/VocodPiDsp.h"

#include "test_support/SignalMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using kiv::smev::PluginDsp;
using kiv::tessor::genlib::vocod::FilterBank;
using kiv::tessor::genlib::vocod::VocodDsp;
using kiv::tessor::genlib::vocod::VocodPiDsp;
using kiv::tessor::genlib::test::ProcHost;
using Event = PluginDsp::Event;

constexpr const char *VOCOD_ID = "Test#Vocod";
constexpr double FS = 48000;

const kiv::gesk::SimpleComboEntry g_table[] = {
    {{&kiv::gesk::SimplePluginDspInstantiator<VocodPiDsp>::instantiate, VOCOD_ID}, {nullptr, nullptr}},
    {{nullptr, nullptr}, {nullptr, nullptr}},
};

void set(VocodDsp &dsp, int index, double val) { dsp.use_param_val_list().use_param(index).start_ramp(val, val, 0); }

std::vector<float> make_noise(std::size_t len, std::uint32_t seed, float amp) {
  std::vector<float> buf(len);
  std::uint32_t x = seed * 2654435761u + 1;
  for (float &v : buf) {
    x = x * 1664525u + 1013904223u;
    v = amp * float(double(x >> 8) / double(1 << 23) - 1.0);
  }
  return buf;
}

// The vocoder DSP over whole signals (per channel), in parts of blk_len.
std::vector<std::vector<float>> run(VocodDsp &dsp, const std::vector<std::vector<float>> &voice,
                                    const std::vector<std::vector<float>> &music, long blk_len) {
  const std::size_t nbr_chn = voice.size();
  const long len = long(voice[0].size());
  std::vector<std::vector<float>> out(nbr_chn, std::vector<float>(std::size_t(len), 0.0f));
  std::vector<const float *> v_ptr(nbr_chn);
  std::vector<const float *> m_ptr(nbr_chn);
  std::vector<float *> o_ptr(nbr_chn);
  for (long pos = 0; pos < len; pos += blk_len) {
    const long n = std::min(blk_len, len - pos);
    for (std::size_t c = 0; c < nbr_chn; ++c) {
      v_ptr[c] = voice[c].data() + pos;
      m_ptr[c] = music[c].data() + pos;
      o_ptr[c] = out[c].data() + pos;
    }
    dsp.process_block(true, o_ptr.data(), v_ptr.data(), m_ptr.data(), 0, n);
  }
  return out;
}

void start(VocodDsp &dsp, int nbr_chn, int max_len) {
  dsp.set_max_proc_len(max_len);
  dsp.set_sample_freq(FS);
  dsp.set_nbr_chn(nbr_chn, nbr_chn);
  dsp.clear_buffers();
}

TEST(VocodPiDsp, BandCountsFollowTheBandsPerOctave) {
  VocodDsp dsp;
  start(dsp, 1, 256);
  EXPECT_EQ(18, dsp.get_nbr_bands());
  EXPECT_EQ(5, dsp.get_nbr_groups());
  set(dsp, VocodDsp::Param_NBR_BANDS, 12);
  run(dsp, {std::vector<float>(64)}, {std::vector<float>(64)}, 64);
  EXPECT_EQ(72, dsp.get_nbr_bands());
  EXPECT_EQ(18, dsp.get_nbr_groups());
}

TEST(VocodPiDsp, AtFullSibilantVolumeTheHighPassCornerLeavesAtItsInputLevel) {
  const double freq = VocodDsp::SIB_FREQ;
  const std::size_t len = 48000;
  const std::vector<float> voice = kiv::test::make_sine(freq, FS, len, 0.25);
  const std::vector<float> silence(len, 0.0f);
  {
    VocodDsp dsp;
    start(dsp, 1, 512);
    set(dsp, VocodDsp::Param_SIB_VOL, 1.0);
    const auto out = run(dsp, {voice}, {silence}, 512);
    EXPECT_NEAR(0.0, kiv::test::measure_gain_db(voice, out[0], freq, FS, 24000, 48000), 0.1);
  }
  {
    VocodDsp dsp;
    start(dsp, 1, 512);
    const auto out = run(dsp, {voice}, {silence}, 512);
    EXPECT_LT(kiv::test::measure_amp(out[0], freq, FS, 24000, 48000), 1e-6);
  }
}

TEST(VocodPiDsp, TransposingAnOctaveUpMovesTheVoiceAnOctaveUp) {
  const std::size_t len = 48000;
  const double f_voice = FilterBank::BASE_FREQ * 4; // band 8 at 4 bands per octave
  const std::vector<float> voice = kiv::test::make_sine(f_voice, FS, len, 0.5);
  const std::vector<float> music = make_noise(len, 3, 0.5f);
  VocodDsp dsp;
  start(dsp, 1, 512);
  set(dsp, VocodDsp::Param_NBR_BANDS, 4);
  set(dsp, VocodDsp::Param_TRANSPOSE, 1);
  const auto out = run(dsp, {voice}, {music}, 512);
  const double up = kiv::test::measure_amp(out[0], f_voice * 2, FS, 12000, 48000);
  const double same = kiv::test::measure_amp(out[0], f_voice, FS, 12000, 48000);
  EXPECT_GT(up, 4 * same);
}

TEST(VocodPiDsp, PanSplitSendsEvenBandsLeftAndOddBandsRight) {
  const std::size_t len = 48000;
  for (const int b : {8, 9}) {
    SCOPED_TRACE(b);
    const double f_voice = FilterBank::BASE_FREQ * std::exp2(b / 3.0);
    const std::vector<float> voice = kiv::test::make_sine(f_voice, FS, len, 0.5);
    VocodDsp dsp;
    start(dsp, 2, 512);
    set(dsp, VocodDsp::Param_PAN_SPLIT, 1);
    const auto out = run(dsp, {voice, voice}, {make_noise(len, 5, 0.5f), make_noise(len, 6, 0.5f)}, 512);
    const double left = kiv::test::measure_amp(out[0], f_voice, FS, 12000, 48000);
    const double right = kiv::test::measure_amp(out[1], f_voice, FS, 12000, 48000);
    if (b % 2 == 0) {
      EXPECT_GT(left, 2 * right);
    } else {
      EXPECT_GT(right, 2 * left);
    }
  }
}

TEST(VocodPiDsp, TheOutputDoesNotDependOnTheBlockLengths) {
  const std::size_t len = 4096;
  const std::vector<float> voice = make_noise(len, 1, 0.5f);
  const std::vector<float> music = make_noise(len, 2, 0.5f);
  std::vector<std::vector<float>> ref;
  {
    VocodDsp dsp;
    start(dsp, 1, 4096);
    set(dsp, VocodDsp::Param_SIB_VOL, 0.8);
    ref = run(dsp, {voice}, {music}, 4096);
  }
  for (const long blk : {1L, 3L, 64L, 511L}) {
    SCOPED_TRACE(blk);
    VocodDsp dsp;
    start(dsp, 1, 4096);
    set(dsp, VocodDsp::Param_SIB_VOL, 0.8);
    const auto out = run(dsp, {voice}, {music}, blk);
    double max_err = 0;
    for (std::size_t i = 0; i < len; ++i) {
      max_err = std::max(max_err, double(std::fabs(out[0][i] - ref[0][i])));
    }
    EXPECT_LT(max_err, 1e-5);
  }
}

TEST(VocodPiDsp, AMusicPinOfAnotherCountIsRefused) {
  ProcHost host(g_table, VOCOD_ID);
  ASSERT_EQ(0, host._ret);
  int chn_in[2] = {2, 1};
  int chn_out[1] = {2};
  PluginDsp::CmdPlug::SetPinConf conf{};
  conf.conf.audio.port[0] = {2, 2, chn_in};
  conf.conf.audio.port[1] = {1, 1, chn_out};
  EXPECT_EQ(kiv::smev::Err_INVALID_PIN_CONF, host.send(PluginDsp::CmdPlug::SET_PIN_CONF, &conf));
  chn_in[1] = 2;
  EXPECT_EQ(0, host.send(PluginDsp::CmdPlug::SET_PIN_CONF, &conf));
}

} // namespace
