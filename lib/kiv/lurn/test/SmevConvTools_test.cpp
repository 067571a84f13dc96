#include "kiv/lurn/PluginAudioConf.h"
#include "kiv/lurn/SmevConvTools.h"
#include "kiv/lurn/SmevNoteIdGen.h"
#include "kiv/smev/ParamScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

using kiv::lurn::PluginAudioConf;
using kiv::lurn::SmevConvTools;
using kiv::lurn::SmevNoteIdGen;
using namespace kiv::smev;

TEST(SmevNoteIdGen, RealTimeCounterRunsFromOneAndWraps) {
  SmevNoteIdGen::Counter rt(1, 0x3FFFFFFE, 0);
  EXPECT_EQ(rt.get_next(), 1);
  EXPECT_EQ(rt.get_next(), 2);
  SmevNoteIdGen::Counter near_end(1, 0x3FFFFFFE, 0x3FFFFFFD);
  EXPECT_EQ(near_end.get_next(), 0x3FFFFFFE);
  EXPECT_EQ(near_end.get_next(), 1);
  // A value below the range restarts it too.
  SmevNoteIdGen::Counter non_rt(0x40000001, 0x7FFFFFFE, 0x40000000);
  EXPECT_EQ(non_rt.get_next(), 0x40000001);
  SmevNoteIdGen::Counter top(0x40000001, 0x7FFFFFFE, 0x7FFFFFFF);
  EXPECT_EQ(top.get_next(), 0x40000001);
}

TEST(SmevNoteIdGen, TheTwoCountersNeverMeet) {
  SmevNoteIdGen &gen = SmevNoteIdGen::use_instance();
  for (int k = 0; k < 100; ++k) {
    const int rt_id = gen.get_id(true);
    EXPECT_GE(rt_id, 1);
    EXPECT_LE(rt_id, 0x3FFFFFFE);
    const int non_rt_id = gen.get_id(false);
    EXPECT_GE(non_rt_id, 0x40000001);
    EXPECT_LE(non_rt_id, 0x7FFFFFFE);
  }
  EXPECT_EQ(SmevNoteIdGen::get_invalid_id(), -1);
  EXPECT_FALSE(SmevNoteIdGen::is_valid(-1));
  EXPECT_TRUE(SmevNoteIdGen::is_valid(0));
}

TEST(SmevNoteIdGen, ThreadsDrawDistinctIdentifiers) {
  SmevNoteIdGen::Counter counter(1, 0x3FFFFFFE, 0);
  std::vector<std::vector<int>> drawn(4);
  std::vector<std::thread> thr_arr;
  for (int t = 0; t < 4; ++t) {
    thr_arr.emplace_back([&counter, &drawn, t] {
      for (int k = 0; k < 20000; ++k) {
        drawn[t].push_back(counter.get_next());
      }
    });
  }
  for (auto &thr : thr_arr) {
    thr.join();
  }
  std::vector<int> all;
  for (const auto &v : drawn) {
    all.insert(all.end(), v.begin(), v.end());
  }
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  EXPECT_EQ(all.front(), 1);
  EXPECT_EQ(all.back(), 80000);
}

TEST(SmevConvTools, ParamLocations) {
  EXPECT_FALSE(SmevConvTools::is_param_loc_valid(ParamScope_GLOBAL, 1, 0));
  EXPECT_TRUE(SmevConvTools::is_param_loc_valid(ParamScope_GLOBAL, 0, 0));
  EXPECT_TRUE(SmevConvTools::is_param_loc_valid(ParamScope_AUDIO_IN, 3, 0));
  for (int scope = 0; scope < 7; ++scope) {
    EXPECT_FALSE(SmevConvTools::is_param_loc_valid(scope, -1, 0)) << scope;
    EXPECT_FALSE(SmevConvTools::is_param_loc_valid(scope, 0, -1)) << scope;
  }
  EXPECT_FALSE(SmevConvTools::is_param_loc_valid(7, 0, 0));
  EXPECT_FALSE(SmevConvTools::is_param_loc_valid(-1, 0, 0));
}

TEST(SmevConvTools, ScopeClasses) {
  struct Case {
    int _scope;
    bool _valid, _data, _note, _in, _out;
  };
  const Case case_arr[] = {
      {ParamScope_GLOBAL, true, false, false, true, true},
      {ParamScope_AUDIO_IN, true, false, false, true, false},
      {ParamScope_AUDIO_OUT, true, false, false, false, true},
      {ParamScope_DATA_IN, true, true, false, true, false},
      {ParamScope_DATA_OUT, true, true, false, false, true},
      {ParamScope_DATA_NOTE_IN, true, false, true, true, false},
      {ParamScope_DATA_NOTE_OUT, true, false, true, false, true},
      {7, false, false, false, false, false},
      {-1, false, false, false, false, false},
  };
  for (const Case &c : case_arr) {
    EXPECT_EQ(SmevConvTools::is_param_scope_valid(c._scope), c._valid) << c._scope;
    EXPECT_EQ(SmevConvTools::is_param_data(c._scope), c._data) << c._scope;
    EXPECT_EQ(SmevConvTools::is_param_note(c._scope), c._note) << c._scope;
    EXPECT_EQ(SmevConvTools::is_param_input(c._scope), c._in) << c._scope;
    EXPECT_EQ(SmevConvTools::is_param_output(c._scope), c._out) << c._scope;
  }
}

PluginAudioConf make_conf() {
  PluginAudioConf conf;
  conf.set_nbr_pins(PinDir_IN, 2);
  conf.set_nbr_chn(PinDir_IN, 0, 2);
  conf.set_nbr_pins(PinDir_OUT, 1);
  conf.set_nbr_chn(PinDir_OUT, 0, 2);
  return conf;
}

TEST(SmevConvTools, CopiesPinConfigurationsBothWays) {
  const PluginAudioConf conf = make_conf();
  int in_arr[4] = {-5, -5, -5, -5};
  int out_arr[4] = {-5, -5, -5, -5};
  PluginDsp::AudioConf smev{};
  smev.port[0] = {4, 0, in_arr};
  smev.port[1] = {4, 0, out_arr};
  ASSERT_TRUE(SmevConvTools::copy_audio_conf_pi_to_smev(conf, smev));
  EXPECT_EQ(smev.port[0].nbr_pins, 2);
  EXPECT_EQ(smev.port[1].nbr_pins, 1);
  EXPECT_EQ(smev.port[0].max_nbr_pins, 4);
  EXPECT_EQ(in_arr[0], 2);
  EXPECT_EQ(in_arr[1], 1);
  EXPECT_EQ(in_arr[2], -5);
  EXPECT_EQ(out_arr[0], 2);
  EXPECT_EQ(out_arr[1], -5);

  PluginAudioConf back;
  SmevConvTools::copy_audio_conf_smev_to_pi(smev, back);
  EXPECT_EQ(back, conf);

  smev.port[0].nbr_pins = -3;
  SmevConvTools::copy_audio_conf_smev_to_pi(smev, back);
  EXPECT_EQ(back.get_nbr_pins(PinDir_IN), 0);
  EXPECT_EQ(back.get_nbr_pins(PinDir_OUT), 1);
  smev.port[1] = {4, 3, nullptr};
  SmevConvTools::copy_audio_conf_smev_to_pi(smev, back);
  EXPECT_EQ(back.get_nbr_pins(PinDir_OUT), 0);
}

TEST(SmevConvTools, MorePinsThanRoomWritesNothing) {
  const PluginAudioConf conf = make_conf();
  int in_arr[1] = {-5};
  int out_arr[4] = {-5, -5, -5, -5};
  PluginDsp::AudioConf smev{};
  smev.port[0] = {1, 0, in_arr};
  smev.port[1] = {4, 0, out_arr};
  EXPECT_FALSE(SmevConvTools::copy_audio_conf_pi_to_smev(conf, smev));
  EXPECT_EQ(smev.port[0].nbr_pins, 0);
  EXPECT_EQ(smev.port[1].nbr_pins, 0);
  EXPECT_EQ(in_arr[0], -5);
  EXPECT_EQ(out_arr[0], -5);
  // Room on the input side, none on the output side.
  int in2_arr[2] = {-5, -5};
  smev.port[0] = {2, 0, in2_arr};
  smev.port[1] = {0, 0, out_arr};
  EXPECT_FALSE(SmevConvTools::copy_audio_conf_pi_to_smev(conf, smev));
  EXPECT_EQ(in2_arr[0], -5);
  smev.port[1] = {1, 0, nullptr};
  EXPECT_FALSE(SmevConvTools::copy_audio_conf_pi_to_smev(conf, smev));
}

} // namespace
