#include "SnapTestDoc.h"

#include "kiv/lurn/SeqInfoActivity.h"
#include "kiv/lurn/SeqInfoChasedEvents.h"
#include "kiv/lurn/SeqInfoPattern.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace kiv::lurn;
using namespace kiv::lurn::test;
using kiv::smev::PluginDsp;

constexpr double INSTANT = 1.0 / 256;

// The pattern's activity as the published snapshot holds it.
const SeqInfoActivity &activity(const SnapTestDoc &t, std::int32_t pat_id) {
  return t.snap().use_pattern(pat_id).use_activity();
}

struct NotePeriod {
  double _ts;
  std::vector<std::pair<long, bool>> _notes;
};

std::vector<NotePeriod> note_periods(const SeqInfoActivity &act) {
  std::vector<NotePeriod> list;
  const SeqInfoActivity::NoteList &notes = act.use_note_list();
  for (int index = 0; index < notes.get_nbr_periods(); ++index) {
    const SeqInfoActivityNoteItem &item = notes.use_period(index);
    NotePeriod period{item.get_timestamp(), {}};
    for (int pos = 0; pos < item.get_nbr_active_notes(); ++pos) {
      period._notes.emplace_back(item.get_active_note_index(pos), item.is_active_note_on(pos));
    }
    EXPECT_TRUE(item.is_valid());
    list.push_back(period);
  }
  return list;
}

TEST(SeqInfoActivity, NotePeriodsCutAtEveryBoundListHeldAndReleasedNotes) {
  SnapTestDoc t;
  const std::int32_t pat = t.add_pattern();
  ASSERT_EQ(t.pat(pat).set_duration(4.0), Err_OK);
  t.add_note(pat, 0.0, 2.0, 1.0);
  t.add_note(pat, 1.0, 2.0, 1.0);
  const std::vector<NotePeriod> periods = note_periods(activity(t, pat));
  ASSERT_EQ(periods.size(), 4u);
  EXPECT_EQ(periods[0]._ts, 0.0);
  EXPECT_EQ(periods[0]._notes, (std::vector<std::pair<long, bool>>{{0, true}}));
  EXPECT_EQ(periods[1]._ts, 1.0);
  EXPECT_EQ(periods[1]._notes, (std::vector<std::pair<long, bool>>{{0, false}, {1, true}}));
  // Note 0 ends where note 1 is released.
  EXPECT_EQ(periods[2]._ts, 2.0);
  EXPECT_EQ(periods[2]._notes, (std::vector<std::pair<long, bool>>{{1, false}}));
  EXPECT_EQ(periods[3]._ts, 3.0);
  EXPECT_TRUE(periods[3]._notes.empty());
  EXPECT_EQ(activity(t, pat).get_note_on_timestamp(1), 1.0);
  EXPECT_EQ(activity(t, pat).get_beg_timestamp_beat(), 0.0);
  EXPECT_EQ(activity(t, pat).get_end_timestamp_beat(), 3.0);
}

TEST(SeqInfoActivity, ANoteReleasedAtItsEndIsNeverListedAsReleased) {
  SnapTestDoc t;
  const std::int32_t pat = t.add_pattern();
  t.add_note(pat, 0.0, 1.0, 1.0);
  const std::vector<NotePeriod> periods = note_periods(activity(t, pat));
  ASSERT_EQ(periods.size(), 2u);
  EXPECT_EQ(periods[0]._notes, (std::vector<std::pair<long, bool>>{{0, true}}));
  EXPECT_TRUE(periods[1]._notes.empty());
}

TEST(SeqInfoActivity, CachedEventsAtOneTimeComeAsOnsOthersOffsThenEnds) {
  SnapTestDoc t;
  const std::int32_t pat = t.add_pattern();
  ASSERT_EQ(t.pat(pat).set_duration(4.0), Err_OK);
  // Note 0 ends at 2 and is released there; note 1 starts at 2; a MIDI
  // event sits at 2 too.
  const std::int32_t n0 = t.add_note(pat, 0.0, 2.0, 2.0);
  const std::int32_t n1 = t.add_note(pat, 2.0, 1.0, 0.5);
  EvtOpaque midi;
  midi.set_timestamp(2.0);
  midi.set_type(PluginDsp::EventType_MIDI);
  midi.use_data().midi.data[0] = 0x90;
  ASSERT_EQ(t.pat(pat).set_opaque_evt_list({midi}), Err_OK);

  const SeqInfoCachedEvtList &list = activity(t, pat).use_evt_list();
  ASSERT_EQ(list.get_nbr_elt(), 7);
  EXPECT_TRUE(list.is_ordered());
  struct Expected {
    double _ts;
    int _type;
    std::int32_t _note_id;
  };
  const std::vector<Expected> expected = {
      {0.0, PluginDsp::EventType_NOTE_ON, n0},  {2.0, PluginDsp::EventType_NOTE_ON, n1},
      {2.0, PluginDsp::EventType_MIDI, -1},     {2.0, PluginDsp::EventType_NOTE_OFF, n0},
      {2.0, PluginDsp::EventType_NOTE_END, n0}, {2.5, PluginDsp::EventType_NOTE_OFF, n1},
      {3.0, PluginDsp::EventType_NOTE_END, n1}};
  for (int index = 0; index < list.get_nbr_elt(); ++index) {
    SCOPED_TRACE(index);
    const SeqInfoCachedEvt &evt = list.use(index);
    EXPECT_EQ(evt._ts_beat, expected[static_cast<std::size_t>(index)]._ts);
    EXPECT_EQ(evt._evt.evt_type, expected[static_cast<std::size_t>(index)]._type);
    EXPECT_EQ(evt._note_id, expected[static_cast<std::size_t>(index)]._note_id);
    EXPECT_TRUE(evt.is_valid());
    EXPECT_EQ(evt._evt.timestamp, 0);
  }
  // Note events carry the note's index; the note-on its scope and element.
  EXPECT_EQ(list.use(1)._evt.data.note.id, 1);
  EXPECT_EQ(list.use(1)._evt.data.note.type.on.scope, kiv::smev::ParamScope_DATA_NOTE_IN);
  EXPECT_EQ(list.use(1)._evt.data.note.type.on.element, 0);
  EXPECT_EQ(list.use(3)._evt.data.note.id, 0);
  EXPECT_EQ(list.use(2)._evt.data.midi.data[0], 0x90);
}

TEST(SeqInfoActivity, AnEmptyPatternSpansAnInstantAndOneBreakPointDoesToo) {
  SnapTestDoc t;
  const std::int32_t empty = t.add_pattern();
  EXPECT_EQ(activity(t, empty).get_beg_timestamp_beat(), 0.0);
  EXPECT_EQ(activity(t, empty).get_end_timestamp_beat(), INSTANT);

  const std::int32_t pat = t.add_pattern();
  ASSERT_EQ(t.pat(pat).set_duration(4.0), Err_OK);
  SnapTestDoc::add_param(t.add_port(pat, kiv::smev::ParamScope_GLOBAL, 0), 0,
                         make_curve({{2.0, ParamPoint::Type_BREAK}}));
  const SeqInfoActivity &act = activity(t, pat);
  EXPECT_EQ(act.get_beg_timestamp_beat(), 2.0);
  EXPECT_EQ(act.get_end_timestamp_beat(), 2.0 + INSTANT);
  ASSERT_EQ(act.get_nbr_active_param(), 1);
  EXPECT_EQ(act.use_active_param_loc(0), SeqInfoParamLocation(kiv::smev::ParamScope_GLOBAL, 0, 0));
}

TEST(SeqInfoActivity, ACurveSectionLastsUntilItsNextPointAndDeltasFollowTheSections) {
  SnapTestDoc t;
  const std::int32_t pat = t.add_pattern();
  ASSERT_EQ(t.pat(pat).set_duration(8.0), Err_OK);
  PortInterface &port = t.add_port(pat, kiv::smev::ParamScope_DATA_IN, 2);
  SnapTestDoc::add_param(port, 3, make_curve({{0.0, ParamPoint::Type_CURVE}, {4.0, ParamPoint::Type_BREAK}}));
  SnapTestDoc::add_param(port, 5, make_curve({{4.0, ParamPoint::Type_BREAK}, {6.0, ParamPoint::Type_BREAK}}));
  const SeqInfoActivity::ParamList &list = activity(t, pat).use_param_list();
  const SeqInfoParamLocation loc3(kiv::smev::ParamScope_DATA_IN, 2, 3);
  const SeqInfoParamLocation loc5(kiv::smev::ParamScope_DATA_IN, 2, 5);
  ASSERT_EQ(list.get_nbr_periods(), 3);

  const SeqInfoActivityParamItem &p0 = list.use_period(0);
  EXPECT_EQ(p0.get_timestamp(), 0.0);
  ASSERT_EQ(p0.get_nbr_active_param(), 1);
  EXPECT_EQ(p0.use_param_loc(0), loc3);
  EXPECT_FALSE(p0.is_change_section_end(0));
  EXPECT_EQ(p0.get_nbr_new_active_param(), 0);

  // Point 1 of loc3 replaces its section; loc5 starts.
  const SeqInfoActivityParamItem &p1 = list.use_period(1);
  EXPECT_EQ(p1.get_timestamp(), 4.0);
  ASSERT_EQ(p1.get_nbr_active_param(), 2);
  EXPECT_EQ(p1.use_param_loc(0), loc3);
  EXPECT_EQ(p1.use_info(0)._curve_index, 1);
  EXPECT_TRUE(p1.is_change_section_end(0));
  EXPECT_EQ(p1.use_param_loc(1), loc5);
  ASSERT_EQ(p1.get_nbr_new_active_param(), 1);
  EXPECT_EQ(p1.get_new_param_index(0), 1);
  EXPECT_EQ(p1.get_nbr_new_inactive_param(), 0);

  const SeqInfoActivityParamItem &p2 = list.use_period(2);
  EXPECT_EQ(p2.get_timestamp(), 6.0);
  ASSERT_EQ(p2.get_nbr_active_param(), 1);
  EXPECT_EQ(p2.use_param_loc(0), loc5);
  // A new section after a finished one.
  ASSERT_EQ(p2.get_nbr_new_active_param(), 1);
  EXPECT_EQ(p2.get_nbr_new_inactive_param(), 0);
  for (int index = 0; index < list.get_nbr_periods(); ++index) {
    EXPECT_TRUE(list.use_period(index).is_valid());
  }
}

TEST(SeqInfoActivity, ASectionThatStopsWithoutEndPointGoesToTheNegativeDelta) {
  SeqInfoActivityParamItem prev;
  SeqInfoActivityParamItem next;
  const SeqInfoParamLocation a(kiv::smev::ParamScope_GLOBAL, 0, 1);
  const SeqInfoParamLocation b(kiv::smev::ParamScope_GLOBAL, 0, 2);
  prev.add_active_param(SeqInfoActivityParamInfo(a, 0, false));
  prev.add_active_param(SeqInfoActivityParamInfo(b, 0, true));
  next.compute_delta(prev);
  ASSERT_EQ(next.get_nbr_new_inactive_param(), 1);
  EXPECT_EQ(next.use_new_inactive_param_loc(0), a);
  EXPECT_EQ(next.get_nbr_new_active_param(), 0);
  prev.compute_delta(prev);
  EXPECT_EQ(prev.get_nbr_new_active_param(), 0);
}

TEST(SeqInfoActivity, NoteCurvesSitAtTheirNoteInPatternBeats) {
  SnapTestDoc t;
  const std::int32_t pat = t.add_pattern();
  ASSERT_EQ(t.pat(pat).set_duration(8.0), Err_OK);
  const std::int32_t note_id = t.add_note(pat, 3.0, 2.0);
  SnapTestDoc::add_param(t.note(pat, note_id), 0, make_curve({{0.0, ParamPoint::Type_BREAK}}));
  const SeqInfoActivity &act = activity(t, pat);
  ASSERT_EQ(act.use_param_list().get_nbr_periods(), 1);
  EXPECT_EQ(act.use_param_list().use_period(0).get_timestamp(), 3.0);
  EXPECT_EQ(act.use_param_list().use_period(0).use_param_loc(0),
            SeqInfoParamLocation(kiv::smev::ParamScope_DATA_NOTE_IN, note_id, 0));
  EXPECT_EQ(t.snap().use_pattern(pat).use_param_curve(
                SeqInfoParamLocation(kiv::smev::ParamScope_DATA_NOTE_IN, note_id, 0)).get_point(0).get_timestamp(),
            3.0);
}

TEST(SeqInfoActivity, SwingAtHalfChangesNoTimeButMarksTheActivity) {
  SnapTestDoc t;
  const std::int32_t pat = t.add_pattern();
  ASSERT_EQ(t.pat(pat).set_duration(4.0), Err_OK);
  t.add_note(pat, 0.5, 1.0);
  SeqInfoActivity act = activity(t, pat);
  const SeqInfoActivity base = act;
  EXPECT_FALSE(act.is_swinged());
  act.apply_swing(SwingResol_BEAT, 0.5, 0.0, 4);
  EXPECT_TRUE(act.is_swinged());
  EXPECT_EQ(act.use_note_list(), base.use_note_list());
  EXPECT_EQ(act.use_evt_list(), base.use_evt_list());

  act = base;
  act.apply_swing(SwingResol_BEAT, 0.75, 0.0, 4);
  EXPECT_EQ(act.get_note_on_timestamp(0),
            TimeConv::apply_swing_to_beats(0.5, 0.0, 4, SwingResol_BEAT, 0.75));
  EXPECT_NE(act.get_note_on_timestamp(0), 0.5);
  EXPECT_EQ(act.use_evt_list().use(0)._ts_beat, act.get_note_on_timestamp(0));
  EXPECT_EQ(act.use_note_list().use_period(0).get_timestamp(), act.get_note_on_timestamp(0));
}

TEST(SeqInfoChasedEvents, OnlyCurvesStartingAtTheNoteOnAreChased) {
  SnapTestDoc t;
  const std::int32_t pat = t.add_pattern(true);
  ASSERT_EQ(t.pat(pat).set_duration(8.0), Err_OK);
  const std::int32_t n0 = t.add_note(pat, 1.0, 2.0);
  SnapTestDoc::add_param(t.note(pat, n0), 0, make_curve({{0.0, ParamPoint::Type_BREAK}}, 0.75));
  SnapTestDoc::add_param(t.note(pat, n0), 1, make_curve({{0.5, ParamPoint::Type_BREAK}}));
  const SeqInfoPattern::ChasedNoteMap &map = t.snap().use_pattern(pat).use_chased_note_map();
  ASSERT_EQ(map.size(), 1u);
  const SeqInfoChasedEvents &chased = map.at(0);
  EXPECT_EQ(chased.get_note_id(), n0);
  EXPECT_EQ(chased.use_note_on().evt_type, PluginDsp::EventType_NOTE_ON);
  EXPECT_EQ(chased.use_note_on().data.note.type.on.scope, kiv::smev::ParamScope_DATA_NOTE_IN);
  ASSERT_EQ(chased.get_nbr_param_evt(), 1);
  const PluginDsp::Event &evt = chased.use_param_evt(0);
  EXPECT_EQ(evt.evt_type, PluginDsp::EventType_PARAM);
  EXPECT_EQ(evt.data.param.loc.scope, kiv::smev::ParamScope_DATA_NOTE_IN);
  EXPECT_EQ(evt.data.param.loc.element, 0);
  EXPECT_EQ(evt.data.param.loc.index, 0);
  EXPECT_EQ(evt.data.param.val_start, 0.75);
  EXPECT_EQ(evt.data.param.val_end, 0.75);
  EXPECT_EQ(evt.data.param.duration, 0);
}

} // namespace
