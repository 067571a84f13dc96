#include "kiv/gesk/EventExtractor.h"
#include "kiv/gesk/EvtCompLtTimestamp.h"
#include "kiv/gesk/EvtPredParamGlob.h"
#include "kiv/gesk/ProcLoop.h"
#include "kiv/smev/ParamScope.h"
#include "kiv/smev/PluginDsp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kiv::smev::PluginDsp;
using Event = PluginDsp::Event;
using Extractor = kiv::gesk::EventExtractor<kiv::gesk::EvtPredParamGlob>;

Event make_param(int timestamp, int scope, int index = 0) {
  Event evt{};
  evt.evt_type = PluginDsp::EventType_PARAM;
  evt.timestamp = timestamp;
  evt.data.param.loc = {scope, 0, index};
  return evt;
}

Event make_other(int timestamp, int evt_type) {
  Event evt{};
  evt.evt_type = evt_type;
  evt.timestamp = timestamp;
  return evt;
}

TEST(EvtPredParamGlob, AcceptsOnlyParameterEventsOfTheGlobalScope) {
  struct Case {
    const char *name;
    Event evt;
    bool want;
  };
  const Case case_arr[] = {
      {"global parameter", make_param(3, kiv::smev::ParamScope_GLOBAL), true},
      {"input pin parameter", make_param(3, kiv::smev::ParamScope_AUDIO_IN), false},
      {"note parameter", make_param(3, kiv::smev::ParamScope_DATA_NOTE_IN), false},
      {"note on", make_other(3, PluginDsp::EventType_NOTE_ON), false},
      {"tempo", make_other(3, PluginDsp::EventType_TEMPO), false},
  };
  const kiv::gesk::EvtPredParamGlob pred;
  for (const Case &c : case_arr) {
    EXPECT_EQ(c.want, pred(&c.evt)) << c.name;
  }
  EXPECT_FALSE(pred(nullptr));
}

TEST(EventExtractor, MovesAcceptedEventsToTheFrontKeepingBothOrders) {
  const Event note = make_other(0, PluginDsp::EventType_NOTE_ON);
  const Event glob_a = make_param(50, kiv::smev::ParamScope_GLOBAL, 0);
  const Event pin = make_param(10, kiv::smev::ParamScope_AUDIO_OUT, 0);
  const Event glob_b = make_param(20, kiv::smev::ParamScope_GLOBAL, 1);
  const Event tempo = make_other(30, PluginDsp::EventType_TEMPO);
  const Event glob_c = make_param(20, kiv::smev::ParamScope_GLOBAL, 2);
  const Event *arr[] = {&note, &glob_a, &pin, nullptr, &glob_b, &tempo, &glob_c};

  EXPECT_EQ(3, Extractor::extract_events(arr, 7));
  const Event *want[] = {&glob_a, &glob_b, &glob_c, &note, &pin, nullptr, &tempo};
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(want[k], arr[k]) << k;
  }
}

TEST(EventExtractor, EdgeCountsAndArrays) {
  const Event glob = make_param(5, kiv::smev::ParamScope_GLOBAL);
  const Event note = make_other(5, PluginDsp::EventType_NOTE_OFF);
  const Event *all_arr[] = {&glob, &glob};
  const Event *none_arr[] = {&note, nullptr, &note};
  const Event *one_arr[] = {&glob};

  EXPECT_EQ(0, Extractor::extract_events(nullptr, 4));
  EXPECT_EQ(0, Extractor::extract_events(one_arr, 0));
  EXPECT_EQ(0, Extractor::extract_events(one_arr, -3));
  EXPECT_EQ(2, Extractor::extract_events(all_arr, 2));
  EXPECT_EQ(0, Extractor::extract_events(none_arr, 3));
  EXPECT_EQ(&note, none_arr[0]);
  EXPECT_EQ(nullptr, none_arr[1]);
  // Only the first nbr_evt entries are looked at.
  const Event *part_arr[] = {&note, &glob};
  EXPECT_EQ(0, Extractor::extract_events(part_arr, 1));
  EXPECT_EQ(&note, part_arr[0]);
}

TEST(EvtCompLtTimestamp, SortsEventsByTimestamp) {
  const Event e_0 = make_param(400, 0);
  const Event e_1 = make_param(-2, 0);
  const Event e_2 = make_param(17, 0);
  const Event e_3 = make_param(17, 0);
  const Event *arr[] = {&e_0, &e_1, &e_2, &e_3};
  std::sort(arr, arr + 4, kiv::gesk::EvtCompLtTimestamp{});
  EXPECT_EQ(&e_1, arr[0]);
  EXPECT_EQ(17, arr[1]->timestamp);
  EXPECT_EQ(17, arr[2]->timestamp);
  EXPECT_EQ(&e_0, arr[3]);
  const kiv::gesk::EvtCompLtTimestamp comp;
  EXPECT_FALSE(comp(&e_2, &e_3));
  EXPECT_FALSE(comp(&e_3, &e_2));
}

// Writes down every call it gets, as "s beg end" and "e timestamp index".
class Recorder {
public:
  void proc_spl(long beg, long end) { _log.push_back("s " + std::to_string(beg) + " " + std::to_string(end)); }
  void proc_evt(const Event &evt) {
    _log.push_back("e " + std::to_string(evt.timestamp) + " " + std::to_string(evt.data.param.loc.index));
  }

  std::vector<std::string> run(long pos_end, const std::vector<Event> &evt_list, long evt_beg = 0,
                               long evt_end = -1, bool null_in_middle = false) {
    std::vector<const Event *> ptr_list;
    for (const Event &evt : evt_list) {
      ptr_list.push_back(&evt);
      if (null_in_middle) {
        ptr_list.push_back(nullptr);
      }
    }
    if (evt_end < 0) {
      evt_end = long(ptr_list.size());
    }
    _log.clear();
    kiv::gesk::ProcLoop<Recorder>::process(*this, 0, pos_end, ptr_list.data(), evt_beg, evt_end,
                                           &Recorder::proc_spl, &Recorder::proc_evt);
    return _log;
  }

private:
  std::vector<std::string> _log;
};

using Log = std::vector<std::string>;

TEST(ProcLoop, SplitsTheBlockAtEachEvent) {
  struct Case {
    const char *name;
    long nbr_spl;
    std::vector<Event> evt_list;
    Log want;
  };
  const Case case_arr[] = {
      {"no event", 512, {}, {"s 0 512"}},
      {"one inside", 512, {make_param(100, 0, 1)}, {"s 0 100", "e 100 1", "s 100 512"}},
      {"at the start", 512, {make_param(0, 0, 1)}, {"e 0 1", "s 0 512"}},
      {"equal timestamps before the samples",
       512,
       {make_param(64, 0, 1), make_param(64, 0, 2), make_param(200, 0, 3)},
       {"s 0 64", "e 64 1", "e 64 2", "s 64 200", "e 200 3", "s 200 512"}},
      {"at the end", 512, {make_param(512, 0, 1)}, {"s 0 512", "e 512 1"}},
      {"past the end is handled at the end",
       512,
       {make_param(300, 0, 1), make_param(600, 0, 2), make_param(700, 0, 3)},
       {"s 0 300", "e 300 1", "s 300 512", "e 600 2", "e 700 3"}},
      {"negative timestamp", 64, {make_param(-5, 0, 1)}, {"e -5 1", "s 0 64"}},
      {"empty block", 0, {make_param(0, 0, 1)}, {"e 0 1"}},
      {"empty block, no event", 0, {}, {}},
  };
  Recorder rec;
  for (const Case &c : case_arr) {
    EXPECT_EQ(c.want, rec.run(c.nbr_spl, c.evt_list)) << c.name;
  }
}

TEST(ProcLoop, HandlesOnlyItsRangeOfEventsAndSkipsNullEntries) {
  Recorder rec;
  const std::vector<Event> evt_list = {make_param(10, 0, 1), make_param(20, 0, 2), make_param(30, 0, 3)};
  EXPECT_EQ((Log{"s 0 20", "e 20 2", "s 20 64"}), rec.run(64, evt_list, 1, 2));
  EXPECT_EQ((Log{"s 0 64"}), rec.run(64, evt_list, 2, 2));
  EXPECT_EQ((Log{"s 0 10", "e 10 1", "s 10 20", "e 20 2", "s 20 30", "e 30 3", "s 30 64"}),
            rec.run(64, evt_list, 0, -1, true));
}

} // namespace
