#include "ProcHost.h"

#include "kiv/gesk/SimpleFactoryBase.h"
#include "kiv/gesk/SimplePluginDspInstantiator.h"
#include "kiv/smev/Err.h"
#include "kiv/smev/ParamScope.h"
#include "kiv/smev/PluginDsp.h"
#include "kiv/tessor/genlib/ParamMapRatio.h"
#include "kiv/tessor/genlib/squell/SquellDsp.h"
#include "kiv/tessor/genlib/squell/SquellPiDsp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using kiv::smev::PluginDsp;
using kiv::tessor::genlib::squell::SquellDsp;
using kiv::tessor::genlib::squell::SquellPiDsp;
using kiv::tessor::genlib::test::PinBufs;
using kiv::tessor::genlib::test::ProcHost;
using Event = PluginDsp::Event;

constexpr const char *SQUELL_ID = "Test#Squell";
constexpr double FS = 48000;
constexpr int BLK = 512;

const kiv::gesk::SimpleComboEntry g_table[] = {
    {{&kiv::gesk::SimplePluginDspInstantiator<SquellPiDsp>::instantiate, SQUELL_ID}, {nullptr, nullptr}},
    {{nullptr, nullptr}, {nullptr, nullptr}},
};

Event evt(int index, double val) { return ProcHost::make_param_evt(0, index, val); }

// Main mono, side chain mono, mono out.
void start(ProcHost &host) {
  ASSERT_EQ(0, host._ret);
  ASSERT_EQ(0, host.set_block_len(BLK));
  int chn_in[2] = {1, 1};
  int chn_out[1] = {1};
  PluginDsp::CmdPlug::SetPinConf conf{};
  conf.conf.audio.port[0] = {2, 2, chn_in};
  conf.conf.audio.port[1] = {1, 1, chn_out};
  ASSERT_EQ(0, host.send(PluginDsp::CmdPlug::SET_PIN_CONF, &conf));
  PluginDsp::CmdPlug::SetSampleFreq rate{FS};
  ASSERT_EQ(0, host.send(PluginDsp::CmdPlug::SET_SAMPLE_FREQ, &rate));
  ASSERT_EQ(0, host.send(PluginDsp::CmdPlug::ACTIVATE, nullptr));
}

// A square of the amplitude through the main input for 1 s (the side chain
// silent); the output's peak over the last 0.25 s, in dB.
double square_out_db(ProcHost &host, float amp, const std::vector<Event> &evt_list) {
  PinBufs main_bufs(2, 1, BLK); // pin 0 main, pin 1 side chain
  float peak = 0;
  for (int blk = 0; blk < 94; ++blk) {
    for (int i = 0; i < BLK; ++i) {
      main_bufs.in(0, 0)[std::size_t(i)] = ((blk * BLK + i) / 60 % 2 == 0) ? amp : -amp;
      main_bufs.in(1, 0)[std::size_t(i)] = 0;
    }
    EXPECT_EQ(0, host.process(main_bufs, blk == 0 ? evt_list : std::vector<Event>{}));
    if (blk >= 70) {
      for (const float v : main_bufs.out(0, 0)) {
        peak = std::max(peak, std::fabs(v));
      }
    }
  }
  return 20 * std::log10(peak);
}

TEST(SquellPiDsp, DefaultsLeaveTheSignalUnchanged) {
  ProcHost host(g_table, SQUELL_ID);
  start(host);
  PinBufs bufs(2, 1, BLK);
  for (std::uint32_t blk = 0; blk < 4; ++blk) {
    bufs.fill_noise(blk + 1);
    ASSERT_EQ(0, host.process(bufs));
    for (int i = 0; i < BLK; ++i) {
      ASSERT_EQ(bufs.in(0, 0)[std::size_t(i)], bufs.out(0, 0)[std::size_t(i)]) << i;
    }
  }
}

struct CurveCase {
  float amp;
  double want_db;
};

TEST(SquellPiDsp, AFourToOneCurveWithAutomaticMakeUp) {
  const kiv::tessor::genlib::ParamMapRatio map;
  for (const CurveCase c : {CurveCase{1.0f, 0.0}, CurveCase{0.5f, -1.51}, CurveCase{0.0625f, -15.05}}) {
    SCOPED_TRACE(c.amp);
    ProcHost host(g_table, SQUELL_ID);
    start(host);
    const std::vector<Event> evt_list = {evt(SquellDsp::Param_RATIO_HI, map.conv_nat_to_norm(0.25)),
                                         evt(SquellDsp::Param_THRESHOLD, -2), evt(SquellDsp::Param_KNEE, 0)};
    EXPECT_NEAR(c.want_db, square_out_db(host, c.amp, evt_list), 0.1);
  }
}

TEST(SquellPiDsp, TheSideChainDropsTheAutomaticMakeUp) {
  const kiv::tessor::genlib::ParamMapRatio map;
  ProcHost host(g_table, SQUELL_ID);
  start(host);
  const std::vector<Event> evt_list = {evt(SquellDsp::Param_RATIO_HI, map.conv_nat_to_norm(0.25)),
                                       evt(SquellDsp::Param_SIDECHAIN, 1)};
  // A silent detector: the main signal passes with the gain parameter alone.
  EXPECT_NEAR(20 * std::log10(0.5), square_out_db(host, 0.5f, evt_list), 0.05);
}

struct LimitCase {
  double ratio_lo;
  double ratio_hi;
  double threshold;
  float amp;
  double want_db;
};

TEST(SquellPiDsp, TheGainChangeStaysWithinItsBoundsAndIsReportedAfterEveryCall) {
  const kiv::tessor::genlib::ParamMapRatio map;
  const double unit_db = 20 * std::log10(2.0);
  for (const LimitCase c : {LimitCase{4, 1, 4, float(std::exp2(-9)), -16 * unit_db},
                            LimitCase{1, 4, -8, 1.0f, 8 * unit_db}}) {
    ProcHost host(g_table, SQUELL_ID);
    start(host);
    square_out_db(host, c.amp,
                  {evt(SquellDsp::Param_RATIO_LO, map.conv_nat_to_norm(c.ratio_lo)),
                   evt(SquellDsp::Param_RATIO_HI, map.conv_nat_to_norm(c.ratio_hi)),
                   evt(SquellDsp::Param_THRESHOLD, c.threshold)});
    ASSERT_EQ(94u, host._sent_evt_list.size());
    EXPECT_NEAR(c.want_db, host._sent_evt_list.back().data.param.val_end, 0.2);
    EXPECT_EQ(SquellDsp::Param_GAIN_RED, host._sent_evt_list.back().data.param.loc.index);
  }

  // Not processed (silent inputs): the report goes out all the same.
  ProcHost host(g_table, SQUELL_ID);
  start(host);
  PinBufs bufs(2, 1, BLK);
  bufs._pin_in[0].activity = PluginDsp::BufferActivity_SILENT;
  bufs._pin_in[1].activity = PluginDsp::BufferActivity_SILENT;
  bufs._pin_out[0].activity = PluginDsp::BufferActivity_SILENT;
  ASSERT_EQ(0, host.process(bufs));
  ASSERT_EQ(1u, host._sent_evt_list.size());
  EXPECT_EQ(0.0, host._sent_evt_list[0].data.param.val_end);
}

TEST(SquellPiDsp, RatiosReadAsCompressionOrExpansion) {
  const kiv::tessor::genlib::ParamMapRatio map;
  EXPECT_NEAR(4.0, map.conv_norm_to_nat(0), 1e-12);
  EXPECT_NEAR(1.0, map.conv_norm_to_nat(0.5), 1e-12);
  EXPECT_NEAR(1.0 / 16, map.conv_norm_to_nat(1), 1e-12);
  for (const double n : {0.0, 0.2, 0.5, 0.8, 1.0}) {
    EXPECT_NEAR(n, map.conv_nat_to_norm(map.conv_norm_to_nat(n)), 1e-9);
  }

  ProcHost host(g_table, SQUELL_ID);
  start(host);
  struct TxtCase {
    double nat;
    const char *txt;
  };
  for (const TxtCase c : {TxtCase{0.25, "4.0:1"}, TxtCase{2.0, "1:2.0"}}) {
    char txt[64] = {};
    PluginDsp::CmdPlug::ConvParamToStr rec{{0, 0, SquellDsp::Param_RATIO_HI}, map.conv_nat_to_norm(c.nat), txt, 63};
    ASSERT_EQ(0, host.send(PluginDsp::CmdPlug::CONV_PARAM_TO_STR, &rec));
    EXPECT_EQ(std::string(c.txt), txt);
  }
  double val = -7;
  PluginDsp::CmdPlug::GetParamVal get{{kiv::smev::ParamScope_AUDIO_IN, 0, 0}, val};
  EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, host.send(PluginDsp::CmdPlug::GET_PARAM_VAL, &get));
  EXPECT_EQ(-7, get.val);
}

TEST(SquellDsp, TheFastLogAndExpAreClose) {
  for (const float x : {1.0f, 1.5f, 3.0f, 0.001f, 1000.0f}) {
    EXPECT_NEAR(std::log2(x), SquellDsp::fast_log2(x), 0.011) << x;
  }
  for (const float x : {-3.5f, -1.0f, 0.0f, 0.25f, 2.75f}) {
    EXPECT_NEAR(1.0, SquellDsp::fast_exp2(x) / std::exp2(x), 0.005) << x;
  }
}

} // namespace
