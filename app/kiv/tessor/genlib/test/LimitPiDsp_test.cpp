#include "ProcHost.h"

#include "kiv/gesk/SimpleFactoryBase.h"
#include "kiv/gesk/SimplePluginDspInstantiator.h"
#include "kiv/smev/Err.h"
#include "kiv/smev/PluginDsp.h"
#include "kiv/tessor/genlib/limit/LimitDsp.h"
#include "kiv/tessor/genlib/limit/LimitPiDsp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using kiv::smev::PluginDsp;
using kiv::tessor::genlib::limit::LimitDsp;
using kiv::tessor::genlib::limit::LimitPiDsp;
using kiv::tessor::genlib::test::PinBufs;
using kiv::tessor::genlib::test::ProcHost;
using Event = PluginDsp::Event;

constexpr const char *LIMIT_ID = "Test#Limit";

const kiv::gesk::SimpleComboEntry g_table[] = {
    {{&kiv::gesk::SimplePluginDspInstantiator<LimitPiDsp>::instantiate, LIMIT_ID}, {nullptr, nullptr}},
    {{nullptr, nullptr}, {nullptr, nullptr}},
};

// A long stereo signal through the limiter in blocks of blk_len; the
// events go with the first block. Returns the left output.
std::vector<float> run(ProcHost &host, const std::vector<float> &in, int blk_len,
                       const std::vector<Event> &evt_list = {}) {
  std::vector<float> out(in.size());
  PinBufs bufs(1, 2, blk_len);
  for (std::size_t pos = 0; pos + std::size_t(blk_len) <= in.size(); pos += std::size_t(blk_len)) {
    for (int chn = 0; chn < 2; ++chn) {
      std::copy(in.begin() + long(pos), in.begin() + long(pos) + blk_len, bufs.in(0, chn).begin());
    }
    EXPECT_EQ(0, host.process(bufs, pos == 0 ? evt_list : std::vector<Event>{}));
    std::copy(bufs.out(0, 0).begin(), bufs.out(0, 0).end(), out.begin() + long(pos));
  }
  return out;
}

std::vector<float> make_noise(std::size_t len, float amp) {
  std::vector<float> buf(len);
  std::uint32_t x = 12345;
  for (float &v : buf) {
    x = x * 1664525u + 1013904223u;
    v = amp * float(double(x >> 8) / double(1 << 23) - 1.0);
  }
  return buf;
}

TEST(LimitDsp, TheLookAheadTheRingAndTheReleaseFollowTheRate) {
  LimitDsp dsp;
  dsp.set_max_proc_len(468);
  dsp.set_sample_freq(44100);
  EXPECT_EQ(44, dsp.get_delay());
  EXPECT_EQ(512, dsp.get_ring_size());
  EXPECT_FLOAT_EQ(float(1 - std::exp(-1.0 / 2205)), dsp.get_rls_coef());
  dsp.set_max_proc_len(469);
  EXPECT_EQ(1024, dsp.get_ring_size());
  dsp.set_sample_freq(48000);
  EXPECT_EQ(48, dsp.get_delay());
}

struct DelayCase {
  double fs;
  int delay;
};

TEST(LimitPiDsp, ASignalUnderTheLevelLeavesDelayedAndUnchanged) {
  for (const DelayCase c : {DelayCase{44100, 44}, DelayCase{48000, 48}}) {
    SCOPED_TRACE(c.fs);
    ProcHost host(g_table, LIMIT_ID);
    ASSERT_EQ(0, host.set_block_len(512));
    ASSERT_EQ(0, host.start(c.fs, 1, 2));
    const std::vector<float> in = make_noise(8192, 0.9f);
    const std::vector<float> out = run(host, in, 512);
    for (std::size_t i = 0; i < std::size_t(c.delay); ++i) {
      ASSERT_EQ(0.0f, out[i]) << i;
    }
    for (std::size_t i = std::size_t(c.delay); i < out.size(); ++i) {
      ASSERT_EQ(in[i - std::size_t(c.delay)], out[i]) << i;
    }
    // One report after every block: type 5, at 0, scope 0, index 1, no ramp.
    ASSERT_EQ(16u, host._sent_evt_list.size());
    for (const Event &evt : host._sent_evt_list) {
      EXPECT_EQ(PluginDsp::EventType_PARAM, evt.evt_type);
      EXPECT_EQ(0, evt.timestamp);
      EXPECT_EQ(0, evt.data.param.loc.scope);
      EXPECT_EQ(LimitDsp::Param_GAIN_RED, evt.data.param.loc.index);
      EXPECT_EQ(0, evt.data.param.duration);
      EXPECT_EQ(evt.data.param.val_start, evt.data.param.val_end);
      EXPECT_EQ(0.0, evt.data.param.val_start);
    }
    // No latency reported all the same.
    PluginDsp::CmdPlug::GetProcessLatency lat{0};
    EXPECT_EQ(-1, host.send(PluginDsp::CmdPlug::GET_PROCESS_LATENCY, &lat));
  }
}

TEST(LimitPiDsp, AFullScaleSquareSettlesAtTheLevel) {
  ProcHost host(g_table, LIMIT_ID);
  ASSERT_EQ(0, host.set_block_len(512));
  ASSERT_EQ(0, host.start(48000, 1, 2));
  std::vector<float> in(48000);
  for (std::size_t i = 0; i < in.size(); ++i) {
    in[i] = ((i / 100) % 2 == 0) ? 1.0f : -1.0f;
  }
  const double lvl = host.nat_to_norm(LimitDsp::Param_LVL, 0.5);
  const std::vector<float> out = run(host, in, 480, {ProcHost::make_param_evt(0, LimitDsp::Param_LVL, lvl)});
  for (std::size_t i = 40000; i < out.size(); ++i) {
    ASSERT_NEAR(0.5, std::fabs(out[i]), 0.01) << i;
  }
  EXPECT_NEAR(-6.02, host._sent_evt_list.back().data.param.val_end, 0.1);
}

TEST(LimitPiDsp, ALevelEventMidBlockKeepsTheDelayedSignalContinuous) {
  ProcHost host(g_table, LIMIT_ID);
  ASSERT_EQ(0, host.set_block_len(512));
  ASSERT_EQ(0, host.start(48000, 1, 2));
  const std::vector<float> in = make_noise(2048, 0.2f);
  // The level goes up: the signal stays under it, so the output is the
  // input delayed, sample for sample, across the split.
  const double lvl = host.nat_to_norm(LimitDsp::Param_LVL, 2.0);
  const std::vector<float> out = run(host, in, 512, {ProcHost::make_param_evt(200, LimitDsp::Param_LVL, lvl)});
  for (std::size_t i = 48; i < out.size(); ++i) {
    ASSERT_EQ(in[i - 48], out[i]) << i;
  }
}

TEST(LimitPiDsp, BlocksLongerThanAnnouncedGoInPieces) {
  ProcHost host(g_table, LIMIT_ID);
  ASSERT_EQ(0, host.set_block_len(64));
  ASSERT_EQ(0, host.start(48000, 1, 2));
  const std::vector<float> in = make_noise(4096, 0.5f);
  const std::vector<float> out = run(host, in, 1024);
  for (std::size_t i = 48; i < out.size(); ++i) {
    ASSERT_EQ(in[i - 48], out[i]) << i;
  }
}

TEST(LimitPiDsp, SilenceGivesUnityGainAndNonFiniteInputIsSurvived) {
  ProcHost host(g_table, LIMIT_ID);
  ASSERT_EQ(0, host.set_block_len(256));
  ASSERT_EQ(0, host.start(48000, 1, 1));
  PinBufs bufs(1, 1, 256);
  ASSERT_EQ(0, host.process(bufs));
  EXPECT_EQ(0.0, host._sent_evt_list.back().data.param.val_end);
  bufs.in(0, 0)[10] = std::nanf("");
  ASSERT_EQ(0, host.process(bufs));
  ASSERT_EQ(0, host.send(PluginDsp::CmdPlug::CLEAR_BUFFERS, nullptr));
  bufs.fill_in(0.25f);
  for (int blk = 0; blk < 4; ++blk) {
    ASSERT_EQ(0, host.process(bufs));
  }
  for (const float v : bufs.out(0, 0)) {
    ASSERT_EQ(0.25f, v);
  }
}

} // namespace
