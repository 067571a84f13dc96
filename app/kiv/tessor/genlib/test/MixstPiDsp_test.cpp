#include "ProcHost.h"

#include "kiv/gesk/SimpleFactoryBase.h"
#include "kiv/gesk/SimplePluginDspInstantiator.h"
#include "kiv/pibase/BidirComPoint.h"
#include "kiv/smev/Component.h"
#include "kiv/smev/Err.h"
#include "kiv/smev/ParamScope.h"
#include "kiv/smev/Plugin.h"
#include "kiv/smev/PluginDsp.h"
#include "kiv/smev/PluginFactory.h"
#include "kiv/tessor/genlib/mixst/MixstDsp.h"
#include "kiv/tessor/genlib/mixst/MixstPiDsp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kiv::smev::PluginDsp;
using kiv::tessor::genlib::mixst::MixstDsp;
using kiv::tessor::genlib::mixst::MixstPiDsp;
using Event = PluginDsp::Event;
using kiv::tessor::genlib::test::PinBufs;
using kiv::tessor::genlib::test::ProcHost;

constexpr const char *MIXST_ID = "Test#MixSt";

const kiv::gesk::SimpleComboEntry g_table[] = {
    {{&kiv::gesk::SimplePluginDspInstantiator<MixstPiDsp>::instantiate, MIXST_ID}, {nullptr, nullptr}},
    {{nullptr, nullptr}, {nullptr, nullptr}},
};

Event make_evt(int timestamp, int index, double val) { return ProcHost::make_param_evt(timestamp, index, val); }

struct Matrix {
  double l2l, l2r, r2l, r2r;
};

bool is_silence_signature(const std::vector<float> &buf, std::size_t beg, std::size_t end) {
  std::uint32_t first = 0;
  std::uint32_t mid = 0;
  std::memcpy(&first, &buf[beg], 4);
  std::memcpy(&mid, &buf[beg + (end - beg) / 2], 4);
  if (first != 0x1FA54867u || mid != 0x9F0DABC6u) {
    return false;
  }
  for (std::size_t i = beg + 1; i < end; ++i) {
    if (i != beg + (end - beg) / 2 && buf[i] != 0.0f) {
      return false;
    }
  }
  return true;
}

struct MatrixCase {
  const char *name;
  std::vector<Event> evt_list;
  Matrix want;
};

TEST(MixstPiDsp, ParameterSettingsGiveTheirMatrix) {
  const double r2 = std::sqrt(2.0);
  const MatrixCase cases[] = {
      {"defaults", {}, {1, 0, 0, 1}},
      {"mid/side defaults", {make_evt(0, MixstDsp::Param_MIX_MODE, 1)}, {1, 0, 0, 1}},
      {"balance left, -6 dB law", {make_evt(0, MixstDsp::Param_BAL, -1)}, {2, 0, 0, 0}},
      {"balance left, -3 dB law",
       {make_evt(0, MixstDsp::Param_BAL, -1), make_evt(0, MixstDsp::Param_PAN_LAW, -0.5)},
       {r2, 0, 0, 0}},
      {"balance right, -6 dB law", {make_evt(0, MixstDsp::Param_BAL, 1)}, {0, 0, 0, 2}},
      {"dual pan, both centred",
       {make_evt(0, MixstDsp::Param_PAN_MODE, 1), make_evt(0, MixstDsp::Param_PAN_L, 0),
        make_evt(0, MixstDsp::Param_PAN_R, 0)},
       {0.5, 0.5, 0.5, 0.5}},
      {"dual pan, hard sides", {make_evt(0, MixstDsp::Param_PAN_MODE, 1)}, {1, 0, 0, 1}},
      {"dual pan, hard sides, -3 dB law",
       {make_evt(0, MixstDsp::Param_PAN_MODE, 1), make_evt(0, MixstDsp::Param_PAN_LAW, -0.5)},
       {1, 0, 0, 1}},
      {"dual pan, hard sides, mid/side",
       {make_evt(0, MixstDsp::Param_PAN_MODE, 1), make_evt(0, MixstDsp::Param_MIX_MODE, 1)},
       {1, 0, 0, 1}},
      {"dual pan ignores the balance",
       {make_evt(0, MixstDsp::Param_PAN_MODE, 1), make_evt(10, MixstDsp::Param_BAL, -1)},
       {1, 0, 0, 1}},
  };
  for (const MatrixCase &c : cases) {
    SCOPED_TRACE(c.name);
    ProcHost host(g_table, MIXST_ID);
    ASSERT_EQ(0, host.start(48000, 1, 2));
    PinBufs bufs(1, 2, 512);
    for (std::uint32_t blk = 0; blk < 3; ++blk) {
      bufs.fill_noise(blk + 1);
      ASSERT_EQ(0, host.process(bufs, blk == 0 ? c.evt_list : std::vector<Event>{}));
    }
    for (std::size_t i = 0; i < 512; ++i) {
      const double l = bufs._in[0][i];
      const double r = bufs._in[1][i];
      ASSERT_NEAR(c.want.l2l * l + c.want.r2l * r, bufs._out[0][i], 1e-6) << i;
      ASSERT_NEAR(c.want.l2r * l + c.want.r2r * r, bufs._out[1][i], 1e-6) << i;
    }
    EXPECT_EQ(c.want.l2l == 0 && c.want.r2l == 0, is_silence_signature(bufs._out[0], 0, 512));
    EXPECT_EQ(c.want.l2r == 0 && c.want.r2r == 0, is_silence_signature(bufs._out[1], 0, 512));
  }
}

TEST(MixstDsp, ThePanLawShapesTheCentreOnly) {
  EXPECT_DOUBLE_EQ(0.5, MixstDsp::shape_pan(0.5, 0));
  EXPECT_NEAR(1 / std::sqrt(2.0), MixstDsp::shape_pan(0.5, 1), 1e-12);
  for (const double law : {0.0, 0.3, 1.0}) {
    EXPECT_NEAR(0.0, MixstDsp::shape_pan(0, law), 1e-15);
    EXPECT_NEAR(1.0, MixstDsp::shape_pan(1, law), 1e-15);
  }
}

TEST(MixstPiDsp, AVolumeStepArrivesFiveMillisecondsLater) {
  ProcHost host(g_table, MIXST_ID);
  ASSERT_EQ(0, host.start(44100, 1, 2));
  PinBufs bufs(1, 2, 512);
  for (auto &buf : bufs._in) {
    std::fill(buf.begin(), buf.end(), 0.5f);
  }
  ASSERT_EQ(0, host.process(bufs));
  EXPECT_EQ(0.5f, bufs._out[0][511]);
  ASSERT_EQ(0, host.process(bufs, {make_evt(0, MixstDsp::Param_VOL, host.nat_to_norm(MixstDsp::Param_VOL, 2.0))}));
  // 220.5 samples: the glide is still short of its target at 220, there at 221.
  EXPECT_NEAR(0.5 * (1 + 110.0 / 220.5), bufs._out[0][110], 1e-3);
  EXPECT_LT(bufs._out[0][220], 1.0f);
  for (std::size_t i = 221; i < 512; ++i) {
    ASSERT_NEAR(1.0f, bufs._out[0][i], 1e-6) << i;
    ASSERT_NEAR(1.0f, bufs._out[1][i], 1e-6) << i;
  }
}

TEST(MixstPiDsp, AnEventMidBlockTakesEffectFromItsSample) {
  ProcHost host(g_table, MIXST_ID);
  ASSERT_EQ(0, host.start(48000, 1, 2));
  PinBufs bufs(1, 2, 512);
  for (auto &buf : bufs._in) {
    std::fill(buf.begin(), buf.end(), 0.25f);
  }
  ASSERT_EQ(0, host.process(bufs));
  ASSERT_EQ(0, host.process(bufs, {make_evt(300, MixstDsp::Param_BAL, -1)}));
  for (std::size_t i = 0; i <= 300; ++i) {
    ASSERT_EQ(0.25f, bufs._out[0][i]) << i;
    ASSERT_EQ(0.25f, bufs._out[1][i]) << i;
  }
  EXPECT_GT(bufs._out[0][301], 0.25f);
  EXPECT_LT(bufs._out[1][301], 0.25f);
  ASSERT_EQ(0, host.process(bufs));
  EXPECT_NEAR(0.5f, bufs._out[0][511], 1e-6);
}

TEST(MixstPiDsp, WithoutProcessingOnlyTheGlidesAdvance) {
  ProcHost host(g_table, MIXST_ID);
  ASSERT_EQ(0, host.start(48000, 1, 2));
  PinBufs bufs(1, 2, 512);
  for (auto &buf : bufs._in) {
    std::fill(buf.begin(), buf.end(), 0.5f);
  }
  ASSERT_EQ(0, host.process(bufs));
  // Silent input, no tail: the block is not processed but the volume moves.
  bufs._pin_in[0].activity = PluginDsp::BufferActivity_SILENT;
  bufs._pin_out[0].activity = PluginDsp::BufferActivity_SILENT_DEFERRED;
  for (auto &buf : bufs._out) {
    std::fill(buf.begin(), buf.end(), 9.0f);
  }
  ASSERT_EQ(0, host.process(bufs, {make_evt(0, MixstDsp::Param_VOL, host.nat_to_norm(MixstDsp::Param_VOL, 2.0))}));
  for (const auto &buf : bufs._out) {
    for (const float v : buf) {
      ASSERT_EQ(9.0f, v);
    }
  }
  EXPECT_NE(PluginDsp::BufferActivity_NORMAL, bufs._pin_out[0].activity);
  bufs._pin_in[0].activity = PluginDsp::BufferActivity_NORMAL;
  bufs._pin_out[0].activity = PluginDsp::BufferActivity_NORMAL;
  ASSERT_EQ(0, host.process(bufs));
  EXPECT_NEAR(1.0f, bufs._out[0][0], 1e-6);
  EXPECT_NEAR(1.0f, bufs._out[1][511], 1e-6);
}

TEST(MixstPiDsp, EveryPinGetsTheSameMatrixAndItsName) {
  ProcHost host(g_table, MIXST_ID);
  ASSERT_EQ(0, host.start(48000, 3, 2));
  PinBufs bufs(3, 2, 256);
  for (std::uint32_t blk = 0; blk < 3; ++blk) {
    bufs.fill_noise(blk + 7);
    ASSERT_EQ(0, host.process(bufs, blk == 0 ? std::vector<Event>{make_evt(0, MixstDsp::Param_BAL, 1)}
                                             : std::vector<Event>{}));
  }
  for (int pin = 0; pin < 3; ++pin) {
    for (std::size_t i = 0; i < 256; ++i) {
      ASSERT_NEAR(2 * bufs._in[std::size_t(2 * pin + 1)][i], bufs._out[std::size_t(2 * pin + 1)][i], 1e-6);
    }
    EXPECT_TRUE(is_silence_signature(bufs._out[std::size_t(2 * pin)], 0, 256));
  }
  char name[64] = {};
  PluginDsp::CmdPlug::GetAudioPinName rec{};
  rec.pin = 1;
  rec.dir = kiv::smev::PinDir_IN;
  rec.name_0 = name;
  rec.max_name_len = int(sizeof(name)) - 1;
  ASSERT_EQ(0, host.send(PluginDsp::CmdPlug::GET_AUDIO_PIN_NAME, &rec));
  EXPECT_EQ(std::string("Input 2"), name);
  rec.pin = 2;
  rec.dir = kiv::smev::PinDir_OUT;
  rec.max_name_len = 2;
  ASSERT_EQ(0, host.send(PluginDsp::CmdPlug::GET_AUDIO_PIN_NAME, &rec));
  EXPECT_EQ(std::string("O3"), name);
}

TEST(MixstPiDsp, BadCallsGetTheirCodes) {
  ProcHost host(g_table, MIXST_ID);
  ASSERT_EQ(0, host.start(48000, 1, 2));
  double val = -7.0;
  PluginDsp::CmdPlug::GetParamVal get{{kiv::smev::ParamScope_AUDIO_IN, 0, 0}, val};
  EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, host.send(PluginDsp::CmdPlug::GET_PARAM_VAL, &get));
  EXPECT_EQ(-7.0, get.val);
  PluginDsp::CmdPlug::ConvParamNorm conv{0.5, -1, {kiv::smev::ParamScope_AUDIO_OUT, 0, 0}};
  EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, host.send(PluginDsp::CmdPlug::CONV_PARAM_NAT_TO_NORM, &conv));

  // A state that does not fit.
  std::vector<std::uint8_t> chunk(4);
  kiv::smev::Plugin::CmdPlug::SaveState save{chunk.data(), nullptr, std::int64_t(chunk.size())};
  EXPECT_EQ(kiv::smev::Err_NO_ROOM, host.send(kiv::smev::Plugin::CmdPlug::SAVE_STATE, &save));
  EXPECT_EQ(0, save.max_size);

  // Seven stereo pins are not offered.
  std::vector<int> chn(7, 2);
  PluginDsp::CmdPlug::SetPinConf conf{};
  conf.conf.audio.port[0] = {7, 7, chn.data()};
  conf.conf.audio.port[1] = {7, 5, chn.data()};
  EXPECT_EQ(kiv::smev::Err_INVALID_PIN_CONF, host.send(PluginDsp::CmdPlug::SET_PIN_CONF, &conf));

  // An event naming no parameter is dropped; the strip goes on as it was.
  PinBufs bufs(1, 2, 128);
  bufs.fill_noise(3);
  ASSERT_EQ(0, host.process(bufs, {make_evt(5, 99, 0.0), make_evt(6, MixstDsp::Param_NBR_ELT, 0.0)}));
  for (std::size_t i = 0; i < 128; ++i) {
    ASSERT_NEAR(bufs._in[0][i], bufs._out[0][i], 1e-6);
  }
}

TEST(MixstPiDsp, ASavedStateRestoresEveryParameter) {
  ProcHost host(g_table, MIXST_ID);
  ASSERT_EQ(0, host.start(48000, 1, 2));
  PinBufs bufs(1, 2, 64);
  const double vol = host.nat_to_norm(MixstDsp::Param_VOL, 0.5);
  ASSERT_EQ(0, host.process(bufs,
                            {make_evt(0, MixstDsp::Param_VOL, vol), make_evt(0, MixstDsp::Param_BAL, 0.25),
                             make_evt(0, MixstDsp::Param_PAN_L, -0.5), make_evt(0, MixstDsp::Param_PAN_R, 0.75),
                             make_evt(0, MixstDsp::Param_PAN_MODE, 1), make_evt(0, MixstDsp::Param_PAN_LAW, -0.75),
                             make_evt(0, MixstDsp::Param_MIX_MODE, 1)}));
  std::vector<std::uint8_t> chunk(8192);
  kiv::smev::Plugin::CmdPlug::SaveState save{chunk.data(), nullptr, std::int64_t(chunk.size())};
  ASSERT_EQ(0, host.send(kiv::smev::Plugin::CmdPlug::SAVE_STATE, &save));

  ProcHost fresh(g_table, MIXST_ID);
  ASSERT_EQ(0, fresh._ret);
  kiv::smev::Plugin::CmdPlug::LoadState load{save.head_ptr};
  ASSERT_EQ(0, fresh.send(kiv::smev::Plugin::CmdPlug::LOAD_STATE, &load));
  const double want[] = {vol, 0.25, -0.5, 0.75, 1, -0.75, 1};
  for (int index = 0; index < MixstDsp::Param_NBR_ELT; ++index) {
    double val = -9;
    PluginDsp::CmdPlug::GetParamVal get{{0, 0, index}, val};
    ASSERT_EQ(0, fresh.send(PluginDsp::CmdPlug::GET_PARAM_VAL, &get));
    EXPECT_NEAR(want[index], get.val, 1e-9) << index;
  }
}

} // namespace
