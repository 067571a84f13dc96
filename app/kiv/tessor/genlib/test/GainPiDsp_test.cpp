#include "GainHost.h"

#include "kiv/gesk/DescMain.h"
#include "kiv/gesk/DescPinConfList.h"
#include "kiv/gesk/SimpleFactoryBase.h"
#include "kiv/smev/Component.h"
#include "kiv/smev/Err.h"
#include "kiv/smev/ParamScope.h"
#include "kiv/smev/PluginDsp.h"
#include "kiv/tessor/genlib/gain/GainPiDsp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kiv::smev::PluginDsp;
using kiv::tessor::genlib::gain::GainPiDsp;
using kiv::tessor::genlib::gain::test::AudioBufs;
using kiv::tessor::genlib::gain::test::GainHost;

constexpr int NBR_SPL = 512;

bool same_bits(const std::vector<float> &a, const std::vector<float> &b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(GainPiDsp, DefaultGainGivesTheInputBitForBit) {
  GainHost host;
  ASSERT_EQ(0, host.start(44100, 2));
  AudioBufs bufs(2, NBR_SPL);
  for (std::uint32_t blk = 0; blk < 4; ++blk) {
    bufs.fill_in_noise(blk + 1);
    bufs.fill_out(9.0f);
    int out_activity = PluginDsp::BufferActivity_NORMAL;
    ASSERT_EQ(0, host.process(bufs, {}, PluginDsp::BufferActivity_NORMAL, out_activity));
    EXPECT_EQ(PluginDsp::BufferActivity_NORMAL, out_activity);
    for (int chn = 0; chn < 2; ++chn) {
      EXPECT_TRUE(same_bits(bufs._in[chn], bufs._out[chn])) << "block " << blk << " channel " << chn;
    }
  }
  double val = -1;
  ASSERT_EQ(0, host.get_param_val(val));
  EXPECT_DOUBLE_EQ(host.nat_to_norm(1.0), val);
}

TEST(GainPiDsp, AnEventStartsA5MsLineReadEvery64Samples) {
  GainHost host;
  ASSERT_EQ(0, host.start(44100, 2));
  AudioBufs bufs(2, NBR_SPL);
  bufs.fill_in(1.0f);
  const double half = host.nat_to_norm(0.5);
  ASSERT_EQ(0, host.process(bufs, {GainHost::make_param_evt(100, half, half)}));

  const double g_64 = 1.0 - 64 * 0.5 / 220.5;
  for (int chn = 0; chn < 2; ++chn) {
    const std::vector<float> &out = bufs._out[chn];
    for (int pos = 0; pos < 100; ++pos) {
      ASSERT_EQ(1.0f, out[pos]) << pos;
    }
    for (int k = 0; k < 64; ++k) {
      EXPECT_NEAR(1.0 + k * (g_64 - 1.0) / 64, out[100 + k], 1e-6) << 100 + k;
    }
    for (int k = 0; k < NBR_SPL - 164; ++k) {
      EXPECT_NEAR(g_64 + k * (0.5 - g_64) / 348, out[164 + k], 1e-6) << 164 + k;
    }
  }
  double val = -1;
  ASSERT_EQ(0, host.get_param_val(val));
  EXPECT_DOUBLE_EQ(half, val);

  // The line ended with the block: the next one is at 0.5 throughout.
  ASSERT_EQ(0, host.process(bufs));
  for (int chn = 0; chn < 2; ++chn) {
    for (int pos = 0; pos < NBR_SPL; ++pos) {
      ASSERT_NEAR(0.5f, bufs._out[chn][pos], 1e-7f) << pos;
    }
  }
}

TEST(GainPiDsp, ARampEventIsReadAgainEvery64SamplesUntilItEnds) {
  GainHost host;
  ASSERT_EQ(0, host.start(44100, 1));
  AudioBufs bufs(1, 2048);
  bufs.fill_in(1.0f);
  const double beg = host.nat_to_norm(1.0);
  ASSERT_EQ(0, host.process(bufs, {GainHost::make_param_evt(0, beg, 0.0, 1000)}));
  const std::vector<float> &out = bufs._out[0];

  // Each 64-sample part is one straight line; the slope changes at every
  // part while the ramp runs (1000 samples: 16 parts), then one line to the end.
  std::vector<double> slope_list;
  for (int part = 0; part < 16; ++part) {
    const int p0 = part * 64;
    const double slope = double(out[p0 + 63] - out[p0]) / 63;
    for (int k = 1; k < 64; ++k) {
      ASSERT_NEAR(out[p0] + k * slope, out[p0 + k], 2e-6) << p0 + k;
    }
    slope_list.push_back(slope);
  }
  for (int part = 1; part < 16; ++part) {
    EXPECT_GT(std::fabs(slope_list[part] - slope_list[part - 1]), 1e-6) << part;
    EXPECT_LT(slope_list[part], 0) << part;
  }
  const double tail_slope = double(out[2047] - out[1024]) / 1023;
  for (int pos = 1024; pos < 2048; ++pos) {
    ASSERT_NEAR(out[1024] + (pos - 1024) * tail_slope, out[pos], 2e-6) << pos;
  }
  EXPECT_LT(out[2047], 1e-3f);
}

TEST(GainPiDsp, EqualTimestampsAreAllAppliedBeforeTheSamplesAfterThem) {
  GainHost host;
  ASSERT_EQ(0, host.start(44100, 1));
  AudioBufs bufs(1, NBR_SPL);
  bufs.fill_in(1.0f);
  const double half = host.nat_to_norm(0.5);
  const double quarter = host.nat_to_norm(0.25);
  // Given out of order, and among events the gain does not take.
  GainHost::Event note{};
  note.evt_type = PluginDsp::EventType_NOTE_ON;
  note.timestamp = 10;
  const std::vector<GainHost::Event> evt_list = {
      GainHost::make_param_evt(300, half, half),
      GainHost::make_param_evt(100, half, half),
      note,
      GainHost::make_param_evt(50, 0.0, 0.0, 0, kiv::smev::ParamScope_AUDIO_IN),
      GainHost::make_param_evt(100, quarter, quarter),
  };
  ASSERT_EQ(0, host.process(bufs, evt_list));
  const std::vector<float> &out = bufs._out[0];
  EXPECT_EQ(1.0f, out[99]);
  // Straight from 1.0 towards 0.25 over 220.5 samples.
  const double g_164 = 1.0 - 64 * 0.75 / 220.5;
  EXPECT_NEAR(g_164 - (g_164 - 1.0) / 64, out[163], 1e-6);
  // At 300 the target goes back to 0.5.
  double val = -1;
  ASSERT_EQ(0, host.get_param_val(val));
  EXPECT_DOUBLE_EQ(half, val);
}

TEST(GainPiDsp, EventsForParametersItDoesNotHaveAreDropped) {
  GainHost host;
  ASSERT_EQ(0, host.start(44100, 1));
  AudioBufs bufs(1, 64);
  bufs.fill_in_noise(3);
  ASSERT_EQ(0, host.process(bufs, {GainHost::make_param_evt(5, 0.0, 0.0, 0, 0, 1),
                                   GainHost::make_param_evt(6, 0.0, 0.0, 0, 0, -1)}));
  EXPECT_TRUE(same_bits(bufs._in[0], bufs._out[0]));
}

TEST(GainPiDsp, EventsPastTheBlockEndTakeEffectAtItsEnd) {
  GainHost host;
  ASSERT_EQ(0, host.start(44100, 1));
  AudioBufs bufs(1, 128);
  bufs.fill_in(1.0f);
  const double half = host.nat_to_norm(0.5);
  bufs.fill_out(7.0f);
  // A 129-sample vector behind the block: nothing may be written there.
  std::vector<float> guard(129, 7.0f);
  bufs._out_ptr[0] = guard.data();
  ASSERT_EQ(0, host.process(bufs, {GainHost::make_param_evt(1000, half, half)}));
  for (int pos = 0; pos < 128; ++pos) {
    ASSERT_EQ(1.0f, guard[pos]) << pos;
  }
  EXPECT_EQ(7.0f, guard[128]);
  bufs._out_ptr[0] = bufs._out[0].data();
  ASSERT_EQ(0, host.process(bufs));
  EXPECT_LT(bufs._out[0][127], 1.0f);
}

TEST(GainPiDsp, ASilentBlockIsNotWrittenAndSilenceBeforeARiseIsMarked) {
  GainHost host;
  ASSERT_EQ(0, host.start(44100, 2));
  AudioBufs bufs(2, NBR_SPL);
  bufs.fill_in_noise(7);
  // Down to 0 in the first block.
  ASSERT_EQ(0, host.process(bufs, {GainHost::make_param_evt(0, 0.0, 0.0)}));
  // The last part spreads the rest of the line over its length.
  EXPECT_LT(std::fabs(bufs._out[0][NBR_SPL - 1]), 0.01f);

  bufs.fill_out(5.0f);
  int out_activity = PluginDsp::BufferActivity_NORMAL;
  ASSERT_EQ(0, host.process(bufs, {}, PluginDsp::BufferActivity_NORMAL, out_activity));
  EXPECT_EQ(PluginDsp::BufferActivity_SILENT_DEFERRED, out_activity);
  for (int chn = 0; chn < 2; ++chn) {
    for (int pos = 0; pos < NBR_SPL; ++pos) {
      ASSERT_EQ(5.0f, bufs._out[chn][pos]) << pos;
    }
  }

  // Rising at 200: 0 to 199 zeroed with the two markers first.
  const double one = host.nat_to_norm(1.0);
  out_activity = PluginDsp::BufferActivity_NORMAL;
  ASSERT_EQ(0, host.process(bufs, {GainHost::make_param_evt(200, one, one)}, PluginDsp::BufferActivity_NORMAL,
                            out_activity));
  EXPECT_EQ(PluginDsp::BufferActivity_NORMAL, out_activity);
  for (int chn = 0; chn < 2; ++chn) {
    const std::vector<float> &out = bufs._out[chn];
    EXPECT_EQ(7.0e-20f, out[0]);
    EXPECT_EQ(-3.0e-20f, out[100]);
    for (int pos = 1; pos < 200; ++pos) {
      if (pos != 100) {
        ASSERT_EQ(0.0f, out[pos]) << pos;
      }
    }
    EXPECT_EQ(0.0f, out[200]);
    EXPECT_NE(0.0f, out[201]);
    EXPECT_NEAR(bufs._in[chn][263] * (63.0 / 64) * (64 / 220.5), out[263], 1e-6);
  }
}

TEST(GainPiDsp, SilentInputIsNotProcessedButTheGainMovesOn) {
  GainHost host;
  ASSERT_EQ(0, host.start(44100, 1));
  AudioBufs bufs(1, NBR_SPL);
  bufs.fill_in(1.0f);
  bufs.fill_out(5.0f);
  const double half = host.nat_to_norm(0.5);
  int out_activity = PluginDsp::BufferActivity_NORMAL;
  ASSERT_EQ(0, host.process(bufs, {GainHost::make_param_evt(0, half, half)}, PluginDsp::BufferActivity_SILENT,
                            out_activity));
  EXPECT_EQ(PluginDsp::BufferActivity_SILENT_DEFERRED, out_activity);
  EXPECT_EQ(5.0f, bufs._out[0][0]);
  EXPECT_EQ(5.0f, bufs._out[0][NBR_SPL - 1]);
  // An output the host already calls silent stays so.
  out_activity = PluginDsp::BufferActivity_SILENT;
  ASSERT_EQ(0, host.process(bufs, {}, PluginDsp::BufferActivity_SILENT, out_activity));
  EXPECT_EQ(PluginDsp::BufferActivity_SILENT_DEFERRED, out_activity);

  // The line ran during the silent blocks.
  ASSERT_EQ(0, host.process(bufs));
  EXPECT_NEAR(0.5f, bufs._out[0][0], 1e-7f);
}

TEST(GainPiDsp, ParameterQueriesOutsideTheGlobalScopeAreOutOfRange) {
  GainHost host;
  ASSERT_EQ(0, host.start(44100, 2));
  char txt[64] = "keep";
  PluginDsp::CmdPlug::ConvParamNorm norm{1.0, 0.5, {0, 0, 0}};
  PluginDsp::CmdPlug::ConvParamToStr to_str{{0, 0, 0}, 0.5, txt, 63};
  PluginDsp::CmdPlug::ConvParamFromStr from_str{{0, 0, 0}, 0, "-6 dB"};
  PluginDsp::CmdPlug::GetParamVal get_val{{0, 0, 0}, 0};
  for (int scope = kiv::smev::ParamScope_AUDIO_IN; scope < kiv::smev::ParamScope_NBR_ELT; ++scope) {
    norm.loc.scope = scope;
    to_str.loc.scope = scope;
    from_str.loc.scope = scope;
    get_val.loc.scope = scope;
    EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, host.send(PluginDsp::CmdPlug::GET_PARAM_VAL, &get_val)) << scope;
    EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, host.send(PluginDsp::CmdPlug::CONV_PARAM_NAT_TO_NORM, &norm)) << scope;
    EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, host.send(PluginDsp::CmdPlug::CONV_PARAM_NORM_TO_NAT, &norm)) << scope;
    EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, host.send(PluginDsp::CmdPlug::CONV_PARAM_TO_STR, &to_str)) << scope;
    EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, host.send(PluginDsp::CmdPlug::CONV_PARAM_FROM_STR, &from_str))
        << scope;
  }
  EXPECT_STREQ("keep", txt);
  // A global index it does not have.
  double val = 0;
  EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, host.get_param_val(val, 0, 1));
  EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, host.get_param_val(val, 0, -1));

  // The global scope converts along the volume curve and prints in dB.
  norm.loc.scope = 0;
  norm.norm_val = 0.5;
  ASSERT_EQ(0, host.send(PluginDsp::CmdPlug::CONV_PARAM_NORM_TO_NAT, &norm));
  EXPECT_NEAR(10.0 * (100.0 - 1) / (10000.0 - 1), norm.nat_val, 1e-12);
  to_str.loc.scope = 0;
  to_str.val = host.nat_to_norm(1.0);
  ASSERT_EQ(0, host.send(PluginDsp::CmdPlug::CONV_PARAM_TO_STR, &to_str));
  EXPECT_NE(std::string::npos, std::string(txt).find('0')) << txt;
  from_str.loc.scope = 0;
  ASSERT_EQ(0, host.send(PluginDsp::CmdPlug::CONV_PARAM_FROM_STR, &from_str));
  EXPECT_NEAR(host.nat_to_norm(std::pow(10.0, -6.0 / 20)), from_str.val, 1e-9);
}

// Reads the layout names, which the binary description does not carry.
class GainProbe : public GainPiDsp {
public:
  using GainPiDsp::GainPiDsp;
  const kiv::gesk::DescPinConfList &use_pin_confs() const { return _desc_pin_conf_list; }
};

TEST(GainPiDsp, OffersMonoToSevenOneLayouts) {
  GainHost host;
  ASSERT_EQ(0, host.instantiate());
  std::vector<unsigned char> buf(4096);
  kiv::smev::Component::Cmd::Describe rec{buf.data(), int(buf.size())};
  ASSERT_EQ(0, host.send(kiv::smev::Component::Cmd::DESCRIBE, &rec));
  kiv::gesk::DescPinConfList pin_confs;
  kiv::gesk::DescMain desc;
  desc.add_desc_part(pin_confs);
  ASSERT_EQ(0, desc.conv_from_bin(buf.data(), rec.max_data_len));

  const int chn_arr[] = {1, 2, 4, 6, 8};
  ASSERT_EQ(5, pin_confs.get_nbr_conf());
  for (int k = 0; k < 5; ++k) {
    const kiv::gesk::DescPinConf &conf = pin_confs.use_conf(k);
    EXPECT_EQ(std::vector<int>{chn_arr[k]}, conf.use_audio_pin_list(kiv::smev::PinDir_IN)) << k;
    EXPECT_EQ(std::vector<int>{chn_arr[k]}, conf.use_audio_pin_list(kiv::smev::PinDir_OUT)) << k;
    EXPECT_EQ(0, conf.get_nbr_pins_data(kiv::smev::PinDir_IN)) << k;
    EXPECT_EQ(0, conf.get_nbr_pins_data(kiv::smev::PinDir_OUT)) << k;
  }

  kiv::pibase::BidirComPoint point{};
  kiv::pibase::BidirComPoint factory_point{};
  kiv::gesk::SimpleFactoryBase factory(factory_point, nullptr);
  auto *probe = new GainProbe(point, factory, "Kiv#Gain");
  const char *name_arr[] = {"Mono", "Stereo", "Quad", "5.1", "7.1"};
  ASSERT_EQ(5, probe->use_pin_confs().get_nbr_conf());
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(name_arr[k], probe->use_pin_confs().use_conf(k).get_name()) << k;
  }
  EXPECT_EQ(0, point._to_plug_fnc_ptr(&point, kiv::smev::Component::CmdComp::DESTROY, nullptr));
}

TEST(GainPiDsp, NamesItsPinsAndNegotiatesEqualChannelCounts) {
  GainHost host;
  ASSERT_EQ(0, host.instantiate());
  struct Case {
    int pin;
    int dir;
    int want_state;
    const char *want_name;
  };
  const Case case_arr[] = {
      {0, kiv::smev::PinDir_IN, 1, "Input"},
      {0, kiv::smev::PinDir_OUT, 1, "Output"},
      {1, kiv::smev::PinDir_IN, 0, ""},
      {1, kiv::smev::PinDir_OUT, 0, ""},
  };
  for (const Case &c : case_arr) {
    char name[32] = "";
    PluginDsp::CmdPlug::GetAudioPinName rec{c.pin, c.dir, name, 31, 0};
    ASSERT_EQ(0, host.send(PluginDsp::CmdPlug::GET_AUDIO_PIN_NAME, &rec));
    EXPECT_EQ(c.want_state, rec.state) << c.pin << " " << c.dir;
    EXPECT_STREQ(c.want_name, name);
  }

  int result = -1;
  int nbr_chn = 0;
  ASSERT_EQ(0, host.negotiate(6, result, nbr_chn));
  EXPECT_EQ(PluginDsp::PinConfNego_ACCEPTED, result);
  EXPECT_EQ(6, nbr_chn);
  ASSERT_EQ(0, host.set_pin_conf(6));
  int chn_in[1] = {0};
  int chn_out[1] = {0};
  PluginDsp::CmdPlug::GetPinConf get{};
  get.conf.audio.port[0] = {1, 0, chn_in};
  get.conf.audio.port[1] = {1, 0, chn_out};
  ASSERT_EQ(0, host.send(PluginDsp::CmdPlug::GET_PIN_CONF, &get));
  EXPECT_EQ(6, chn_in[0]);
  EXPECT_EQ(6, chn_out[0]);

  // Six channels are processed, each on its own.
  ASSERT_EQ(0, host.set_sample_freq(48000));
  ASSERT_EQ(0, host.activate());
  AudioBufs bufs(6, 100);
  bufs.fill_in_noise(11);
  ASSERT_EQ(0, host.process(bufs));
  for (int chn = 0; chn < 6; ++chn) {
    EXPECT_TRUE(same_bits(bufs._in[chn], bufs._out[chn])) << chn;
  }
}

TEST(GainPiDsp, TheLineTakes5MsAtTheNewRate) {
  GainHost host;
  ASSERT_EQ(0, host.start(48000, 1));
  AudioBufs bufs(1, 64);
  bufs.fill_in(1.0f);
  ASSERT_EQ(0, host.process(bufs, {GainHost::make_param_evt(0, host.nat_to_norm(0.5), host.nat_to_norm(0.5))}));
  // 240 samples from 1.0 to 0.5.
  EXPECT_NEAR(1.0 - 63 * 0.5 / 240, bufs._out[0][63], 1e-6);
}

TEST(GainPiDsp, ASmallStateBlockReportsNoRoomWithSizeZero) {
  GainHost host;
  ASSERT_EQ(0, host.instantiate());
  std::vector<std::uint8_t> chunk(40);
  kiv::smev::Plugin::StateNode *head = nullptr;
  std::int64_t size = -1;
  EXPECT_EQ(kiv::smev::Err_NO_ROOM, host.save_state(chunk, head, size));
  EXPECT_EQ(0, size);
  EXPECT_EQ(nullptr, head);
  // No "parameters" node is not an error and changes nothing.
  EXPECT_EQ(0, host.load_state(nullptr));
}

} // namespace
