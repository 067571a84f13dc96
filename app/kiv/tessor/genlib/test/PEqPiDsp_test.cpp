#include "ProcHost.h"

#include "kiv/gesk/SimpleFactoryBase.h"
#include "kiv/gesk/SimplePluginDspInstantiator.h"
#include "kiv/smev/Err.h"
#include "kiv/smev/ParamScope.h"
#include "kiv/smev/Plugin.h"
#include "kiv/smev/PluginDsp.h"
#include "kiv/tessor/genlib/peq/PEqDsp.h"
#include "kiv/tessor/genlib/peq/PEqPiDsp.h"

#include "test_support/SignalMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using kiv::smev::PluginDsp;
using kiv::tessor::genlib::peq::PEqDsp;
using kiv::tessor::genlib::peq::PEqPiDsp;
using kiv::tessor::genlib::test::PinBufs;
using kiv::tessor::genlib::test::ProcHost;
using Event = PluginDsp::Event;

constexpr const char *PEQ_ID = "Test#PEq";
constexpr double FS = 48000;

const kiv::gesk::SimpleComboEntry g_table[] = {
    {{&kiv::gesk::SimplePluginDspInstantiator<PEqPiDsp>::instantiate, PEQ_ID}, {nullptr, nullptr}},
    {{nullptr, nullptr}, {nullptr, nullptr}},
};

int param(int band, int p) { return PEqDsp::compute_param_base(band) + p; }

Event make_evt(int index, double val, int timestamp = 0) { return ProcHost::make_param_evt(timestamp, index, val); }

// Runs a mono sine through the equaliser in 512-sample blocks, the events
// in the first, and measures the gain over the second second.
double measure_db(ProcHost &host, double freq, const std::vector<Event> &evt_list) {
  // Whole periods of every tested frequency in the measured second; the
  // signal runs on to a whole number of blocks.
  const std::size_t len = 96256;
  const std::vector<float> in = kiv::test::make_sine(freq, FS, len, 0.5);
  std::vector<float> out(len);
  PinBufs bufs(1, 1, 512);
  for (std::size_t pos = 0; pos < len; pos += 512) {
    std::copy(in.begin() + long(pos), in.begin() + long(pos + 512), bufs._in[0].begin());
    EXPECT_EQ(0, host.process(bufs, pos == 0 ? evt_list : std::vector<Event>{}));
    std::copy(bufs._out[0].begin(), bufs._out[0].end(), out.begin() + long(pos));
  }
  return kiv::test::measure_gain_db(in, out, freq, FS, 48000, 96000);
}

bool same_bits(const std::vector<float> &a, const std::vector<float> &b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(PEqPiDsp, DefaultsCopyBitForBit) {
  ProcHost host(g_table, PEQ_ID);
  ASSERT_EQ(0, host.start(FS, 1, 2));
  PinBufs bufs(1, 2, 512);
  for (std::uint32_t blk = 0; blk < 3; ++blk) {
    bufs.fill_noise(blk + 1);
    ASSERT_EQ(0, host.process(bufs));
    EXPECT_TRUE(same_bits(bufs._in[0], bufs._out[0]));
    EXPECT_TRUE(same_bits(bufs._in[1], bufs._out[1]));
  }
}

struct RespCase {
  const char *name;
  int type;
  double gain_norm;
  double freq;
  double want_db;
};

TEST(PEqPiDsp, BandResponsesAreMeasuredWhereTheyShouldBe) {
  const RespCase cases[] = {
      {"peak at its frequency", 0, 0.75, 1000, 20 * std::log10(2.0)},
      {"peak far below", 0, 0.75, 20, 0},
      {"peak far above", 0, 0.75, 20000, 0},
      {"low shelf below", 1, 0.75, 20, 20 * std::log10(2.0)},
      {"low shelf at its frequency", 1, 0.75, 1000, 10 * std::log10(2.0)},
      {"low pass at its frequency", 4, 0.5, 1000, 0},
  };
  for (const RespCase &c : cases) {
    SCOPED_TRACE(c.name);
    ProcHost host(g_table, PEQ_ID);
    ASSERT_EQ(0, host.start(FS, 1, 1));
    const std::vector<Event> evt_list = {
        make_evt(param(0, PEqDsp::ParamBand_TYPE), c.type),
        make_evt(param(0, PEqDsp::ParamBand_FREQ), host.nat_to_norm(param(0, PEqDsp::ParamBand_FREQ), 1000)),
        make_evt(param(0, PEqDsp::ParamBand_GAIN), c.gain_norm),
    };
    const double tol = (c.want_db == 0 && c.type == 0) ? 0.1 : 0.05;
    EXPECT_NEAR(c.want_db, measure_db(host, c.freq, evt_list), tol);
  }
}

TEST(PEqPiDsp, AChangeGlidesInAndABandBackAtUnityIsReleased) {
  ProcHost host(g_table, PEQ_ID);
  ASSERT_EQ(0, host.start(FS, 1, 1));
  PinBufs bufs(1, 1, 64);
  bufs.fill_noise(3);
  ASSERT_EQ(0, host.process(bufs, {make_evt(param(0, PEqDsp::ParamBand_GAIN), 0.75)}));
  EXPECT_FALSE(same_bits(bufs._in[0], bufs._out[0]));
  // The first sample still sees the identity: the change glides in.
  EXPECT_EQ(bufs._in[0][0], bufs._out[0][0]);
  for (std::uint32_t blk = 0; blk < 4; ++blk) {
    bufs.fill_noise(blk + 10);
    ASSERT_EQ(0, host.process(bufs));
  }
  // Back at 0 dB: the stage stays for at least 200 samples, then is freed.
  bufs.fill_noise(20);
  ASSERT_EQ(0, host.process(bufs, {make_evt(param(0, PEqDsp::ParamBand_GAIN), 0.5)}));
  int nbr_spl = 64;
  bool copy_flag = false;
  for (std::uint32_t blk = 0; blk < 10 && !copy_flag; ++blk) {
    bufs.fill_noise(blk + 30);
    ASSERT_EQ(0, host.process(bufs));
    copy_flag = same_bits(bufs._in[0], bufs._out[0]);
    if (!copy_flag) {
      nbr_spl += 64;
    }
  }
  EXPECT_TRUE(copy_flag);
  EXPECT_GE(nbr_spl, 200);
}

TEST(PEqDsp, StagesFollowTheBandsThatChangeTheSound) {
  PEqDsp dsp;
  dsp.set_sample_freq(FS);
  dsp.set_nbr_chn(2);
  std::vector<float> buf_l(512, 0.1f);
  std::vector<float> buf_r(512, 0.1f);
  float *const buf_arr[2] = {buf_l.data(), buf_r.data()};
  auto set = [&dsp](int index, double val) { dsp.use_param_val_list().use_param(index).start_ramp(val, val, 0); };
  auto run = [&](long n) { dsp.process_block(true, buf_arr, buf_arr, 0, n); };

  run(64);
  EXPECT_EQ(0, dsp.get_nbr_stages());
  set(param(0, PEqDsp::ParamBand_GAIN), 0.75);
  run(64);
  set(param(2, PEqDsp::ParamBand_GAIN), 0.25);
  run(64);
  EXPECT_EQ(0, dsp.get_band_stage(0));
  EXPECT_EQ(1, dsp.get_band_stage(2));
  EXPECT_EQ(2, dsp.get_nbr_stages());

  // Band 1 back at unity: its stage becomes a hole, two stages stay.
  set(param(0, PEqDsp::ParamBand_GAIN), 0.5);
  run(64);
  EXPECT_EQ(0, dsp.get_band_stage(0));
  run(200);
  EXPECT_EQ(-1, dsp.get_band_stage(0));
  EXPECT_EQ(2, dsp.get_nbr_stages());

  // A high pass at unity gain is not neutral; it fills the hole.
  set(param(3, PEqDsp::ParamBand_TYPE), 2);
  run(64);
  EXPECT_EQ(0, dsp.get_band_stage(3));
  run(400);
  EXPECT_EQ(0, dsp.get_band_stage(3));

  // Bypassed, it keeps filtering until 200 samples have passed.
  set(param(3, PEqDsp::ParamBand_BYPASS), 1);
  run(100);
  EXPECT_EQ(0, dsp.get_band_stage(3));
  run(100);
  EXPECT_EQ(-1, dsp.get_band_stage(3));

  // Releasing the top stage shrinks the pack.
  set(param(2, PEqDsp::ParamBand_BYPASS), 1);
  run(64);
  run(200);
  EXPECT_EQ(0, dsp.get_nbr_stages());
}

TEST(PEqDsp, UnityIsWithinOnePercent) {
  EXPECT_TRUE(PEqDsp::is_unit_gain(1.0));
  EXPECT_TRUE(PEqDsp::is_unit_gain(1 / 1.0099));
  EXPECT_TRUE(PEqDsp::is_unit_gain(1 / 0.9901));
  EXPECT_FALSE(PEqDsp::is_unit_gain(1 / 1.0102));
  EXPECT_FALSE(PEqDsp::is_unit_gain(1.02));
}

TEST(PEqPiDsp, AFrequencyAboveHalfTheRateStaysStable) {
  ProcHost host(g_table, PEQ_ID);
  ASSERT_EQ(0, host.start(32000, 1, 1));
  PinBufs bufs(1, 1, 512);
  std::vector<Event> evt_list = {make_evt(param(0, PEqDsp::ParamBand_FREQ), 1.0),
                                 make_evt(param(0, PEqDsp::ParamBand_GAIN), 0.9)};
  for (std::uint32_t blk = 0; blk < 40; ++blk) {
    bufs.fill_noise(blk);
    ASSERT_EQ(0, host.process(bufs, blk == 0 ? evt_list : std::vector<Event>{}));
    for (const float v : bufs._out[0]) {
      ASSERT_TRUE(std::isfinite(v));
      ASSERT_LT(std::fabs(v), 100.0f);
    }
  }
}

TEST(PEqPiDsp, BadCallsGetTheirCodesAndAStateComesBack) {
  ProcHost host(g_table, PEQ_ID);
  ASSERT_EQ(0, host.start(FS, 1, 2));
  double val = -7.0;
  PluginDsp::CmdPlug::GetParamVal get{{kiv::smev::ParamScope_AUDIO_IN, 0, 0}, val};
  EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, host.send(PluginDsp::CmdPlug::GET_PARAM_VAL, &get));
  EXPECT_EQ(-7.0, get.val);

  PinBufs bufs(1, 2, 64);
  bufs.fill_noise(1);
  ASSERT_EQ(0, host.process(bufs, {make_evt(99, 0.3), make_evt(param(1, PEqDsp::ParamBand_Q), 0.7)}));

  std::vector<std::uint8_t> small(4);
  kiv::smev::Plugin::CmdPlug::SaveState no_room{small.data(), nullptr, std::int64_t(small.size())};
  EXPECT_EQ(kiv::smev::Err_NO_ROOM, host.send(kiv::smev::Plugin::CmdPlug::SAVE_STATE, &no_room));
  EXPECT_EQ(0, no_room.max_size);

  std::vector<std::uint8_t> chunk(16384);
  kiv::smev::Plugin::CmdPlug::SaveState save{chunk.data(), nullptr, std::int64_t(chunk.size())};
  ASSERT_EQ(0, host.send(kiv::smev::Plugin::CmdPlug::SAVE_STATE, &save));
  ProcHost fresh(g_table, PEQ_ID);
  kiv::smev::Plugin::CmdPlug::LoadState load{save.head_ptr};
  ASSERT_EQ(0, fresh.send(kiv::smev::Plugin::CmdPlug::LOAD_STATE, &load));
  PluginDsp::CmdPlug::GetParamVal get_q{{0, 0, param(1, PEqDsp::ParamBand_Q)}, val};
  ASSERT_EQ(0, fresh.send(PluginDsp::CmdPlug::GET_PARAM_VAL, &get_q));
  EXPECT_NEAR(0.7, get_q.val, 1e-9);
}

} // namespace
