#include "kiv/gesk/PinNames.h"
#include "kiv/gesk/PinNego1N1N.h"
#include "kiv/gesk/PinNego1N1NSidechain.h"
#include "kiv/gesk/PinNego1Nmono1N.h"
#include "kiv/gesk/PinNegoMNMN.h"
#include "kiv/gesk/ToolsMisc.h"
#include "kiv/smev/Err.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using kiv::gesk::PinNego1N1N;
using kiv::smev::PluginDsp;
using AudioConf = PluginDsp::AudioConf;

// A host's configuration with room for max_pins pins per direction.
struct HostConf {
  std::vector<int> in;
  std::vector<int> out;
  AudioConf conf{};
  int din = 0;
  int dout = 0;

  HostConf(std::vector<int> chn_in, std::vector<int> chn_out, int max_pins = 4) : in(chn_in), out(chn_out) {
    const int nbr_in = int(in.size());
    const int nbr_out = int(out.size());
    in.resize(std::size_t(max_pins), -99);
    out.resize(std::size_t(max_pins), -99);
    conf.port[0] = {max_pins, nbr_in, in.data()};
    conf.port[1] = {max_pins, nbr_out, out.data()};
  }
};

TEST(PinNego1N1N, NegotiatesOnePinEachWay) {
  struct Case {
    std::vector<int> in;
    std::vector<int> out;
    int din;
    PluginDsp::PinConfNego result;
    int chn;
  };
  const Case case_arr[] = {
      {{2}, {2}, 0, PluginDsp::PinConfNego_ACCEPTED, 2},
      {{2}, {1}, 0, PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED, 2},
      {{}, {}, 0, PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED, 2},
      {{1, 1}, {}, 0, PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED, 1},
      {{}, {6}, 0, PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED, 6},
      {{0}, {0}, 0, PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED, 2},
      {{4}, {4}, 1, PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED, 4},
  };
  const PinNego1N1N nego(2);
  for (const Case &c : case_arr) {
    HostConf h(c.in, c.out);
    h.din = c.din;
    auto result = PluginDsp::PinConfNego_UNACCEPTABLE;
    EXPECT_EQ(0, nego.negotiate_pin_conf(h.conf, h.din, h.dout, result));
    EXPECT_EQ(c.result, result);
    EXPECT_EQ(1, h.conf.port[0].nbr_pins);
    EXPECT_EQ(1, h.conf.port[1].nbr_pins);
    EXPECT_EQ(c.chn, h.in[0]);
    EXPECT_EQ(c.chn, h.out[0]);
    EXPECT_EQ(0, h.din);
    EXPECT_EQ(0, h.dout);
  }
}

TEST(PinNego1N1N, NoRoomForAPinWritesNothing) {
  const PinNego1N1N nego(2);
  for (const int room_side : {0, 1}) {
    HostConf h({2}, {1});
    h.conf.port[room_side].max_nbr_pins = 0;
    auto result = PluginDsp::PinConfNego_UNACCEPTABLE;
    EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, nego.negotiate_pin_conf(h.conf, h.din, h.dout, result));
    EXPECT_EQ(PluginDsp::PinConfNego_UNACCEPTABLE, result);
    EXPECT_EQ(1, h.out[0]);
    EXPECT_EQ(-99, h.out[1]);
    EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, nego.get_pin_conf(h.conf, h.din, h.dout));
  }
}

TEST(PinNego1N1N, SetAndGetTheConfiguration) {
  PinNego1N1N nego(2);
  HostConf quad({4}, {4});
  EXPECT_EQ(0, nego.set_pin_conf(quad.conf, 0, 0));
  EXPECT_EQ(4, nego.get_nbr_chn());
  HostConf data_pin({2}, {2});
  EXPECT_EQ(kiv::smev::Err_INVALID_PIN_CONF, nego.set_pin_conf(data_pin.conf, 1, 0));
  HostConf uneven({2}, {1});
  EXPECT_EQ(kiv::smev::Err_INVALID_PIN_CONF, nego.set_pin_conf(uneven.conf, 0, 0));
  EXPECT_EQ(4, nego.get_nbr_chn());

  HostConf get({}, {});
  get.din = 5;
  ASSERT_EQ(0, nego.get_pin_conf(get.conf, get.din, get.dout));
  EXPECT_EQ(0, get.din);
  EXPECT_EQ(1, get.conf.port[0].nbr_pins);
  EXPECT_EQ(4, get.in[0]);
  EXPECT_EQ(4, get.out[0]);
}

TEST(PinNegoMNMN, AcceptsMatchingPinsAndChannels) {
  const kiv::gesk::PinNegoMNMN nego(2, 2, kiv::gesk::PinNegoMNMN::Flags_FREE);
  const std::vector<std::vector<int>> fitting = {{2, 2}, {1}, {6, 6, 6}};
  for (const auto &pins : fitting) {
    HostConf h(pins, pins);
    auto result = PluginDsp::PinConfNego_UNACCEPTABLE;
    EXPECT_EQ(0, nego.negotiate_pin_conf(h.conf, h.din, h.dout, result));
    EXPECT_EQ(PluginDsp::PinConfNego_ACCEPTED, result) << pins.size();
  }
}

TEST(PinNegoMNMN, ProposesTheNearestLayout) {
  using kiv::gesk::PinNegoMNMN;
  struct Case {
    int flags;
    std::vector<int> in;
    std::vector<int> out;
    int pins;
    int chn;
  };
  const Case case_arr[] = {
      // Pin count fixed: its count, the first input pin's channels.
      {PinNegoMNMN::Flags_CST_PIN, {1, 1, 1}, {1, 1, 1}, 2, 1},
      {PinNegoMNMN::Flags_CST_PIN, {6}, {2, 2}, 2, 6},
      // Channel count fixed.
      {PinNegoMNMN::Flags_CST_CHN, {1, 1, 1}, {1, 1}, 2, 2},
      {PinNegoMNMN::Flags_CST, {4, 4, 4}, {4}, 2, 2},
      // Free: the smaller pin count, the first pin's channels.
      {PinNegoMNMN::Flags_FREE, {4, 2, 2}, {4, 4}, 2, 4},
      {PinNegoMNMN::Flags_FREE, {}, {3, 3, 3}, 2, 3},
      {PinNegoMNMN::Flags_FREE, {}, {}, 2, 2},
      {PinNegoMNMN::Flags_FREE, {0, 0}, {0}, 1, 2},
  };
  for (const Case &c : case_arr) {
    const PinNegoMNMN nego(2, 2, c.flags);
    HostConf h(c.in, c.out);
    h.din = 1;
    auto result = PluginDsp::PinConfNego_UNACCEPTABLE;
    EXPECT_EQ(0, nego.negotiate_pin_conf(h.conf, h.din, h.dout, result));
    EXPECT_EQ(PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED, result) << c.flags;
    EXPECT_EQ(0, h.din);
    for (int dir = 0; dir < 2; ++dir) {
      const auto &port = h.conf.port[dir];
      ASSERT_EQ(c.pins, port.nbr_pins) << c.flags << " " << dir;
      for (int i = 0; i < c.pins; ++i) {
        EXPECT_EQ(c.chn, port.chn_per_pin[i]) << c.flags << " " << dir << " " << i;
      }
    }
  }
}

TEST(PinNegoMNMN, ASideWithoutRoomIsUnacceptable) {
  const kiv::gesk::PinNegoMNMN nego(4, 2, kiv::gesk::PinNegoMNMN::Flags_CST_PIN);
  HostConf h({2}, {2}, 3);
  auto result = PluginDsp::PinConfNego_ACCEPTED;
  EXPECT_EQ(0, nego.negotiate_pin_conf(h.conf, h.din, h.dout, result));
  EXPECT_EQ(PluginDsp::PinConfNego_UNACCEPTABLE, result);
  EXPECT_EQ(1, h.conf.port[0].nbr_pins);
  EXPECT_EQ(-99, h.in[1]);
  EXPECT_EQ(kiv::smev::Err_NO_ROOM, nego.get_pin_conf(h.conf, h.din, h.dout));
  HostConf roomy({}, {}, 4);
  ASSERT_EQ(0, nego.get_pin_conf(roomy.conf, roomy.din, roomy.dout));
  EXPECT_EQ(4, roomy.conf.port[1].nbr_pins);
  EXPECT_EQ(2, roomy.out[3]);
}

TEST(PinNegoMNMN, SetStoresOnlyAcceptableLayouts) {
  kiv::gesk::PinNegoMNMN nego(1, 2, kiv::gesk::PinNegoMNMN::Flags_FREE);
  HostConf three({6, 6, 6}, {6, 6, 6});
  EXPECT_EQ(0, nego.set_pin_conf(three.conf, 0, 0));
  EXPECT_EQ(3, nego.get_nbr_pin());
  EXPECT_EQ(6, nego.get_nbr_chn());
  HostConf uneven({2, 1}, {2, 1});
  EXPECT_EQ(kiv::smev::Err_INVALID_PIN_CONF, nego.set_pin_conf(uneven.conf, 0, 0));
  HostConf unequal({2, 2}, {2});
  EXPECT_EQ(kiv::smev::Err_INVALID_PIN_CONF, nego.set_pin_conf(unequal.conf, 0, 0));
  HostConf none({}, {});
  EXPECT_EQ(kiv::smev::Err_INVALID_PIN_CONF, nego.set_pin_conf(none.conf, 0, 0));
  EXPECT_EQ(3, nego.get_nbr_pin());
  kiv::gesk::PinNegoMNMN fixed(2, 2, kiv::gesk::PinNegoMNMN::Flags_CST);
  HostConf wrong_chn({1, 1}, {1, 1});
  EXPECT_EQ(kiv::smev::Err_INVALID_PIN_CONF, fixed.set_pin_conf(wrong_chn.conf, 0, 0));
}

TEST(PinNego1Nmono1N, NegotiatesAMonoOrMatchingInput) {
  struct Case {
    std::vector<int> in;
    std::vector<int> out;
    PluginDsp::PinConfNego result;
    int chn_in;
    int chn_out;
  };
  const Case case_arr[] = {
      {{1}, {2}, PluginDsp::PinConfNego_ACCEPTED, 1, 2},
      {{2}, {2}, PluginDsp::PinConfNego_ACCEPTED, 2, 2},
      {{2}, {1}, PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED, 1, 1},
      {{6}, {2}, PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED, 1, 2},
      {{}, {}, PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED, 2, 2},
      {{}, {6}, PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED, 6, 6},
      {{4}, {}, PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED, 4, 4},
      {{2, 2}, {2}, PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED, 2, 2},
  };
  const kiv::gesk::PinNego1Nmono1N nego(2, 2);
  for (const Case &c : case_arr) {
    HostConf h(c.in, c.out);
    auto result = PluginDsp::PinConfNego_UNACCEPTABLE;
    EXPECT_EQ(0, nego.negotiate_pin_conf(h.conf, h.din, h.dout, result));
    EXPECT_EQ(c.result, result) << c.in.size() << " " << c.out.size();
    EXPECT_EQ(1, h.conf.port[0].nbr_pins);
    EXPECT_EQ(1, h.conf.port[1].nbr_pins);
    EXPECT_EQ(c.chn_in, h.in[0]);
    EXPECT_EQ(c.chn_out, h.out[0]);
  }
}

TEST(PinNego1Nmono1N, StoresAndWritesItsLayout) {
  kiv::gesk::PinNego1Nmono1N nego(2, 2);
  HostConf mono_in({1}, {4});
  EXPECT_EQ(0, nego.set_pin_conf(mono_in.conf, 0, 0));
  HostConf bad({3}, {4});
  EXPECT_EQ(kiv::smev::Err_INVALID_PIN_CONF, nego.set_pin_conf(bad.conf, 0, 0));
  HostConf get({}, {});
  ASSERT_EQ(0, nego.get_pin_conf(get.conf, get.din, get.dout));
  EXPECT_EQ(1, get.in[0]);
  EXPECT_EQ(4, get.out[0]);
  HostConf no_room({}, {}, 0);
  EXPECT_EQ(kiv::smev::Err_NO_ROOM, nego.get_pin_conf(no_room.conf, no_room.din, no_room.dout));
  auto result = PluginDsp::PinConfNego_ACCEPTED;
  EXPECT_EQ(0, nego.negotiate_pin_conf(no_room.conf, no_room.din, no_room.dout, result));
  EXPECT_EQ(PluginDsp::PinConfNego_UNACCEPTABLE, result);
}

TEST(PinNego1N1NSidechain, ModesDecideTheSideChain) {
  using kiv::gesk::PinNego1N1NSidechain;
  struct Case {
    PinNego1N1NSidechain::Mode mode;
    std::vector<int> in;
    std::vector<int> out;
    PluginDsp::PinConfNego result;
    int chn;
    int chn_sc;
  };
  const Case case_arr[] = {
      {PinNego1N1NSidechain::Mode_MONO_ONLY, {2, 2}, {2}, PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED, 2, 1},
      {PinNego1N1NSidechain::Mode_MONO_ONLY, {2, 1}, {2}, PluginDsp::PinConfNego_ACCEPTED, 2, 1},
      {PinNego1N1NSidechain::Mode_AS_INPUT, {2, 1}, {2}, PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED, 2, 2},
      {PinNego1N1NSidechain::Mode_AS_INPUT, {4, 4}, {4}, PluginDsp::PinConfNego_ACCEPTED, 4, 4},
      {PinNego1N1NSidechain::Mode_BOTH, {2, 1}, {2}, PluginDsp::PinConfNego_ACCEPTED, 2, 1},
      {PinNego1N1NSidechain::Mode_BOTH, {2, 6}, {2}, PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED, 2, 2},
      {PinNego1N1NSidechain::Mode_UNRELATED, {2, 6}, {2}, PluginDsp::PinConfNego_ACCEPTED, 2, 6},
      {PinNego1N1NSidechain::Mode_UNRELATED, {2, 6}, {1}, PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED, 2, 6},
      {PinNego1N1NSidechain::Mode_UNRELATED, {2}, {2}, PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED, 2, 1},
      {PinNego1N1NSidechain::Mode_AS_INPUT, {}, {6}, PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED, 6, 6},
      {PinNego1N1NSidechain::Mode_AS_INPUT, {}, {}, PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED, 2, 2},
  };
  for (const Case &c : case_arr) {
    const PinNego1N1NSidechain nego(2, c.mode, 1);
    HostConf h(c.in, c.out);
    auto result = PluginDsp::PinConfNego_UNACCEPTABLE;
    EXPECT_EQ(0, nego.negotiate_pin_conf(h.conf, h.din, h.dout, result));
    EXPECT_EQ(c.result, result) << c.mode;
    EXPECT_EQ(2, h.conf.port[0].nbr_pins);
    EXPECT_EQ(1, h.conf.port[1].nbr_pins);
    EXPECT_EQ(c.chn, h.in[0]) << c.mode;
    EXPECT_EQ(c.chn_sc, h.in[1]) << c.mode;
    EXPECT_EQ(c.chn, h.out[0]) << c.mode;
  }
}

TEST(PinNego1N1NSidechain, AHostWithoutRoomForASideChainKeepsItsRequest) {
  const kiv::gesk::PinNego1N1NSidechain nego(2, kiv::gesk::PinNego1N1NSidechain::Mode_AS_INPUT, 2);
  HostConf h({2}, {2}, 1);
  auto result = PluginDsp::PinConfNego_UNACCEPTABLE;
  EXPECT_EQ(0, nego.negotiate_pin_conf(h.conf, h.din, h.dout, result));
  EXPECT_EQ(PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED, result);
  EXPECT_EQ(1, h.conf.port[0].nbr_pins);
  EXPECT_EQ(2, h.in[0]);
  EXPECT_EQ(kiv::smev::Err_NO_ROOM, nego.get_pin_conf(h.conf, h.din, h.dout));
}

TEST(PinNego1N1NSidechain, SetStoresOnlyAcceptableLayouts) {
  kiv::gesk::PinNego1N1NSidechain nego(2, kiv::gesk::PinNego1N1NSidechain::Mode_BOTH, 2);
  HostConf mono_sc({6, 1}, {6});
  EXPECT_EQ(0, nego.set_pin_conf(mono_sc.conf, 0, 0));
  EXPECT_EQ(6, nego.get_nbr_chn());
  EXPECT_EQ(1, nego.get_nbr_chn_sc());
  const std::vector<std::pair<std::vector<int>, std::vector<int>>> bad_arr = {
      {{6, 2}, {6}}, {{6, 1}, {2}}, {{6}, {6}}, {{6, 0}, {6}}, {{6, 6}, {6, 6}}};
  for (const auto &bad : bad_arr) {
    HostConf h(bad.first, bad.second);
    EXPECT_EQ(kiv::smev::Err_INVALID_PIN_CONF, nego.set_pin_conf(h.conf, 0, 0)) << bad.first.size();
  }
  HostConf get({}, {});
  ASSERT_EQ(0, nego.get_pin_conf(get.conf, get.din, get.dout));
  EXPECT_EQ(6, get.in[0]);
  EXPECT_EQ(1, get.in[1]);
  EXPECT_EQ(6, get.out[0]);
}

TEST(PinNames, AnswersNamesAndPinsWithout) {
  kiv::gesk::PinNames names;
  names.add_pin(kiv::smev::PinDir_IN, "Input");
  names.add_pin(kiv::smev::PinDir_OUT, "Out\nOutput");
  char txt[32];
  int state = -1;
  EXPECT_EQ(0, names.get_audio_pin_name(0, kiv::smev::PinDir_OUT, txt, 31, state));
  EXPECT_EQ(1, state);
  EXPECT_STREQ("Output", txt);
  EXPECT_EQ(0, names.get_audio_pin_name(0, kiv::smev::PinDir_OUT, txt, 4, state));
  EXPECT_STREQ("Out", txt);
  std::strcpy(txt, "keep");
  for (const auto dir : {kiv::smev::PinDir_IN, kiv::smev::PinDir_OUT}) {
    state = -1;
    EXPECT_EQ(0, names.get_audio_pin_name(1, dir, txt, 31, state));
    EXPECT_EQ(0, state);
    EXPECT_STREQ("keep", txt);
  }
  state = -1;
  EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, names.get_audio_pin_name(-1, kiv::smev::PinDir_IN, txt, 31, state));
  EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE,
            names.get_audio_pin_name(0, kiv::smev::PinDir(2), txt, 31, state));
  EXPECT_EQ(-1, state);
  names.clear();
  EXPECT_EQ(0, names.get_audio_pin_name(0, kiv::smev::PinDir_IN, txt, 31, state));
  EXPECT_EQ(0, state);
}

TEST(ToolsMisc, BestFittingNameVariant) {
  struct Case {
    const char *names;
    long max_len;
    const char *expected;
  };
  const Case case_arr[] = {
      {"#\nVc#\nNumber of voices", 5, "Vc#"},   {"#\nVc#\nNumber of voices", 20, "Number of voices"},
      {"#\nVc#\nNumber of voices", 1, "#"},     {"#\nVc#\nNumber of voices", 0, ""},
      {"Volume", 3, "Vol"},                     {"Number of voices\n#", 5, "#"},
      {"", 5, ""},                              {"\nAb\n", 5, "Ab"},
  };
  for (const Case &c : case_arr) {
    char txt[32];
    std::memset(txt, 'x', sizeof(txt));
    kiv::gesk::ToolsMisc::print_name_bestfit(txt, c.max_len, c.names);
    EXPECT_STREQ(c.expected, txt) << c.names << " " << c.max_len;
  }
}

TEST(ToolsMisc, ComparesAndCopiesAudioConfigurations) {
  HostConf a({2, 1}, {2});
  HostConf b({2, 1}, {2});
  EXPECT_TRUE(kiv::gesk::ToolsMisc::compare_pin_audio_conf(a.conf, b.conf));
  b.in[1] = 2;
  EXPECT_FALSE(kiv::gesk::ToolsMisc::compare_pin_audio_conf(a.conf, b.conf));
  HostConf c({2, 1}, {2, 2});
  EXPECT_FALSE(kiv::gesk::ToolsMisc::compare_pin_audio_conf(a.conf, c.conf));

  HostConf dst({}, {});
  ASSERT_EQ(0, kiv::gesk::ToolsMisc::copy_audio_conf(dst.conf, a.conf));
  EXPECT_TRUE(kiv::gesk::ToolsMisc::compare_pin_audio_conf(a.conf, dst.conf));

  // Room for one pin: the input of two pins is refused first.
  HostConf small({}, {}, 1);
  EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, kiv::gesk::ToolsMisc::copy_audio_conf(small.conf, a.conf));
  EXPECT_EQ(0, small.conf.port[0].nbr_pins);
  // The output fails after the input is copied.
  HostConf src({3}, {2, 2});
  EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, kiv::gesk::ToolsMisc::copy_audio_conf(small.conf, src.conf));
  EXPECT_EQ(1, small.conf.port[0].nbr_pins);
  EXPECT_EQ(3, small.in[0]);
  EXPECT_EQ(0, small.conf.port[1].nbr_pins);
}

} // namespace
