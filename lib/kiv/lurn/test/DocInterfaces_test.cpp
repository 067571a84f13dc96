#include "DocStubs.h"

#include "kiv/lurn/Err.h"
#include "kiv/lurn/EvtOpaque.h"
#include "kiv/lurn/FlowGraphCnxEnd.h"
#include "kiv/lurn/FlowGraphCnxTypeAudio.h"
#include "kiv/lurn/PinList.h"
#include "kiv/lurn/PluginCbInterface.h"
#include "kiv/lurn/PluginAudioConf.h"
#include "kiv/lurn/PortInterface.h"
#include "kiv/lurn/TimeConv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kiv::lurn;
using namespace kiv::lurn::test;

// A do_ that fails leaves -1, whatever the caller had put there.
TEST(DocInterfaces, EveryFailedAddLeavesMinusOne) {
  PluginListInterfaceStub plugin_list;
  SampleListInterfaceStub sample_list;
  SequenceInterfaceStub seq;
  SeqTrackInterfaceStub track;
  PluginPatListInterfaceStub pat_list;
  FlowGraphInterfaceStub graph;
  PatternInterfaceStub pattern;
  EvtTrackNoteInterfaceStub note_track;
  EvtTrackParamListInterfaceStub param_list;
  EvtNoteInterfaceStub note;
  PortInterfaceStub port;
  PluginInterfaceStub plugin;
  const FlowGraphCnxTypeAudio audio;
  const std::vector<std::function<int(std::int32_t &)>> add_list{
      [&](std::int32_t &id) { return plugin_list.add_plugin(id, "plug", nullptr); },
      [&](std::int32_t &id) { return sample_list.add_sample(id, 3, 4); },
      [&](std::int32_t &id) { return seq.add_track(id, 3); },
      [&](std::int32_t &id) { return track.add_pat_ref(id, 3, 1.5); },
      [&](std::int32_t &id) { return pat_list.add_pattern(id); },
      [&](std::int32_t &id) { return graph.add_cnx(id, audio, FlowGraphCnxEnd(2, 0), FlowGraphCnxEnd(3, 0)); },
      [&](std::int32_t &id) { return pattern.add_param_port(id, kiv::smev::ParamScope_GLOBAL, 0); },
      [&](std::int32_t &id) { return note_track.add_note(id, 0.0, 1.0); },
      [&](std::int32_t &id) { return param_list.add_evt_track_param(id, 2); },
      [&](std::int32_t &id) { return note.add_evt_track_param(id, 2); },
      [&](std::int32_t &id) { return port.add_evt_track_param(id, 2); },
      [&](std::int32_t &id) { return plugin.add_viewctrl(id, "view", nullptr); },
  };
  for (size_t k = 0; k < add_list.size(); ++k) {
    for (std::int32_t before : {0, 1, 12345, -7, 2147483647}) {
      std::int32_t id = before;
      EXPECT_EQ(add_list[k](id), Err_EXCEPTION) << k;
      EXPECT_EQ(id, -1) << k << " " << before;
    }
  }
  plugin._ret = Err_TOO_MANY_VIEW_CONTROLLERS;
  std::int32_t id = 99;
  EXPECT_EQ(plugin.add_viewctrl(id, "view", nullptr), Err_TOO_MANY_VIEW_CONTROLLERS);
  EXPECT_EQ(id, -1);
}

TEST(DocInterfaces, AnObjectOfSeveralInterfacesHasOneIdentifier) {
  EvtNoteInterfaceStub note;
  note._id = 42;
  const DocObjectInterface &as_doc = note;
  const EvtTrackParamListInterface &as_list = note;
  const EvtNoteInterface &as_note = note;
  EXPECT_EQ(as_doc.get_id(), 42);
  EXPECT_EQ(as_list.get_id(), 42);
  EXPECT_EQ(as_note.get_id(), 42);

  PortInterfaceStub port;
  port._id = 43;
  EXPECT_EQ(static_cast<const PortInterface &>(port).get_id(), 43);
  EXPECT_EQ(static_cast<const EvtTrackParamListInterface &>(port).get_id(), 43);
  EXPECT_EQ(static_cast<const DocObjectInterface &>(port).get_id(), 43);
}

TimeSigList make_sig_list(const std::vector<int> &bar_list, int numer = 4, int denom = 4) {
  TimeSigList lst;
  // Added at increasing bars, then rewritten in place to the wanted bars.
  for (size_t k = 1; k < bar_list.size(); ++k) {
    lst.add_timesig(TimeSig(int(k) * 1000, numer, denom));
  }
  for (size_t k = 0; k < bar_list.size(); ++k) {
    lst.use_timesig(int(k)).set_data(bar_list[k], numer, denom);
  }
  return lst;
}

TEST(DocInterfaces, TimeSignatureListsAreCheckedBeforeForwarding) {
  struct Case {
    std::vector<int> _bar_list;
    int _numer;
    int _denom;
    int _expected; // 777: forwarded
  };
  const Case case_arr[] = {
      {{0, 0}, 4, 4, Err_UNSORTED_TIMESTAMPS},
      {{0, 4, 2}, 4, 4, Err_UNSORTED_TIMESTAMPS},
      {{0, 4}, 4, 4, 777},
      {{0}, 4, 4, 777},
      {{5}, 0, 0, 777}, // one entry: not examined
      {{0, 2500001}, 4, 4, Err_INVALID_TIMESTAMP},
      {{0, 2500000}, 4, 4, 777},
      {{0, 5000000}, 2, 4, 777},
      {{0, 5000001}, 2, 4, Err_INVALID_TIMESTAMP},
      // Signatures below 1/1 would divide by zero or count backwards.
      {{0, 4}, 0, 4, Err_INVALID_TIMESTAMP},
      {{0, 4}, 4, 0, Err_INVALID_TIMESTAMP},
      {{0, 4}, -3, 4, Err_INVALID_TIMESTAMP},
      {{0, 4}, 4, -4, Err_INVALID_TIMESTAMP},
  };
  for (const Case &c : case_arr) {
    SequenceInterfaceStub seq;
    seq._ret = 777;
    const TimeSigList lst = make_sig_list(c._bar_list, c._numer, c._denom);
    ASSERT_EQ(lst.get_nbr_timesig(), int(c._bar_list.size()));
    EXPECT_EQ(seq.set_time_sig_list(lst), c._expected) << c._bar_list.back() << " " << c._numer << "/" << c._denom;
  }
}

TEST(DocInterfaces, UnsortedBarsAreFoundAtTheFirstBadEntry) {
  SequenceInterfaceStub seq;
  seq._ret = 777;
  // The third entry is unsorted; the fourth would also overflow.
  TimeSigList lst = make_sig_list({0, 4, 2, 9000000});
  EXPECT_EQ(seq.set_time_sig_list(lst), Err_UNSORTED_TIMESTAMPS);
  lst = make_sig_list({0, 9000000, 2});
  EXPECT_EQ(seq.set_time_sig_list(lst), Err_INVALID_TIMESTAMP);
}

TEST(DocInterfaces, ParamLocationsOfPorts) {
  using namespace kiv::smev;
  EXPECT_TRUE(PortInterface::check_param_location(ParamScope_GLOBAL, 0));
  EXPECT_FALSE(PortInterface::check_param_location(ParamScope_GLOBAL, 1));
  EXPECT_TRUE(PortInterface::check_param_location(ParamScope_AUDIO_OUT, 3));
  EXPECT_TRUE(PortInterface::check_param_location(ParamScope_AUDIO_IN, 0));
  EXPECT_TRUE(PortInterface::check_param_location(ParamScope_DATA_IN, 2));
  for (int scope = 0; scope < 7; ++scope) {
    EXPECT_FALSE(PortInterface::check_param_location(scope, -1)) << scope;
  }
  EXPECT_FALSE(PortInterface::check_param_location(ParamScope_DATA_OUT, 0));
  EXPECT_FALSE(PortInterface::check_param_location(ParamScope_DATA_NOTE_IN, 0));
  EXPECT_FALSE(PortInterface::check_param_location(ParamScope_DATA_NOTE_OUT, 0));
  EXPECT_FALSE(PortInterface::check_param_location(7, 0));
  EXPECT_FALSE(PortInterface::check_param_location(-1, 0));
}

TEST(DocInterfaces, OpaqueEventsAreOnlyClientMidiOrUserDataAtValidPositions) {
  using kiv::smev::PluginDsp;
  EvtOpaque evt;
  EXPECT_FALSE(evt.is_ok());
  EXPECT_EQ(evt.get_timestamp(), -11000000.0);
  EXPECT_EQ(evt.get_type(), PluginDsp::EventType_UNKNOWN);
  EXPECT_EQ(evt.use_data().midi.data[0], 0);
  evt.set_type(PluginDsp::EventType_MIDI);
  evt.set_timestamp(0.0);
  EXPECT_TRUE(evt.is_ok());
  evt.set_timestamp(10000000.0);
  EXPECT_TRUE(evt.is_ok());
  evt.set_timestamp(-10000000.0);
  EXPECT_TRUE(evt.is_ok());
  evt.set_timestamp(10000000.5);
  EXPECT_FALSE(evt.is_ok());
  evt.set_timestamp(std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(evt.is_ok());
  evt.set_timestamp(1.0);
  evt.set_type(PluginDsp::EventType_USER_DEF);
  EXPECT_TRUE(evt.is_ok());
  evt.set_type(PluginDsp::EventType_NOTE_ON);
  EXPECT_FALSE(evt.is_ok());
  evt.set_type(PluginDsp::EventType_PARAM);
  EXPECT_FALSE(evt.is_ok());
}

TEST(DocInterfaces, ConnectionEnds) {
  EXPECT_FALSE(FlowGraphCnxEnd().is_valid());
  EXPECT_TRUE(FlowGraphCnxEnd(5, 0).is_valid());
  EXPECT_FALSE(FlowGraphCnxEnd(0, 0).is_valid());
  EXPECT_FALSE(FlowGraphCnxEnd(5, -1).is_valid());
  EXPECT_EQ(FlowGraphCnxEnd(5, 2), FlowGraphCnxEnd(5, 2));
  EXPECT_NE(FlowGraphCnxEnd(5, 2), FlowGraphCnxEnd(5, 3));
  EXPECT_NE(FlowGraphCnxEnd(5, 2), FlowGraphCnxEnd(6, 2));
  FlowGraphCnxEnd end;
  end.set_location(9, 1);
  EXPECT_EQ(end.get_ref_id(), 9);
  EXPECT_EQ(end.get_pin_index(), 1);
}

TEST(DocInterfaces, AudioConnectionTypeClonesItsGain) {
  FlowGraphCnxTypeAudio audio;
  EXPECT_EQ(audio.get_gain(), 1.0f);
  audio.set_gain(0.25f);
  std::unique_ptr<FlowGraphCnxTypeInterface> clone_aptr(audio.clone());
  ASSERT_NE(clone_aptr.get(), &audio);
  EXPECT_EQ(clone_aptr->get_type(), FlowGraphCnxTypeInterface::Type_AUDIO);
  auto *clone_ptr = dynamic_cast<FlowGraphCnxTypeAudio *>(clone_aptr.get());
  ASSERT_NE(clone_ptr, nullptr);
  EXPECT_EQ(clone_ptr->get_gain(), 0.25f);
}

TEST(DocInterfaces, PluginAudioConfRoundTripsAndCompares) {
  using kiv::smev::PinDir_IN;
  using kiv::smev::PinDir_OUT;
  PluginAudioConf conf;
  conf.set_nbr_pins(PinDir_OUT, 3);
  EXPECT_EQ(conf.get_nbr_pins(PinDir_IN), 0);
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(conf.get_nbr_chn(PinDir_OUT, p), 1);
  }
  conf.set_nbr_chn(PinDir_OUT, 1, 2);
  conf.set_nbr_pins(PinDir_OUT, 1);
  EXPECT_EQ(conf.get_nbr_chn(PinDir_OUT, 0), 1);
  conf.set_nbr_pins(PinDir_IN, 2);
  conf.set_nbr_chn(PinDir_IN, 0, 2);

  PluginAudioConf::ChnNbrArrInOut arr;
  conf.get(arr);
  EXPECT_EQ(arr.first, (std::vector<unsigned int>{2, 1}));
  EXPECT_EQ(arr.second, (std::vector<unsigned int>{1}));
  PluginAudioConf other;
  other.set(arr);
  EXPECT_TRUE(other == conf);
  EXPECT_FALSE(other != conf);
  other.set_nbr_chn(PinDir_IN, 1, 4);
  EXPECT_TRUE(other != conf);
  PluginAudioConf copy(conf);
  EXPECT_EQ(copy, conf);
}

TEST(DocInterfaces, PinListGrowsWithOneChannelPins) {
  PinList lst;
  EXPECT_EQ(lst.get_nbr_pins(), 0);
  lst.set_nbr_pins(2);
  lst.set_nbr_chn(0, 2);
  lst.set_nbr_chn(1, 6);
  lst.set_nbr_pins(4);
  ASSERT_EQ(lst.get_nbr_pins(), 4);
  EXPECT_EQ(lst.get_nbr_chn(0), 2);
  EXPECT_EQ(lst.get_nbr_chn(1), 6);
  EXPECT_EQ(lst.get_nbr_chn(2), 1);
  EXPECT_EQ(lst.get_nbr_chn(3), 1);
  PinList copy(lst);
  lst.set_nbr_pins(1);
  EXPECT_EQ(lst.get_nbr_pins(), 1);
  EXPECT_EQ(lst.get_nbr_chn(0), 2);
  EXPECT_EQ(copy.get_nbr_chn(1), 6);
  lst.set_nbr_pins(0);
  EXPECT_EQ(lst.get_nbr_pins(), 0);
}

} // namespace
