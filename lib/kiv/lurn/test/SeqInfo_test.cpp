#include "SnapTestDoc.h"

#include "kiv/lurn/SeqInfo.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace {

using namespace kiv::lurn;
using namespace kiv::lurn::test;
using kiv::smev::PluginDsp;

TEST(SeqInfo, AFreshSnapshotIsEmptyAndTakesItsRate) {
  SnapTestDoc t;
  SeqInfo si(t._core);
  EXPECT_EQ(si.get_sample_freq(), 0.0);
  EXPECT_EQ(si.get_max_advance(), 0);
  EXPECT_TRUE(si.use_plugin_map().empty());
  si.set_sample_freq(48000);
  EXPECT_EQ(si.get_sample_freq(), 48000.0);
  EXPECT_EQ(si.use_silt().get_sample_freq(), 48000.0);
  // 120 bpm: a beat lasts half a second.
  EXPECT_DOUBLE_EQ(si.use_silt().conv_beat_to_spl_f(2.0), 48000.0);
  EXPECT_EQ(t.snap().get_sample_freq(), SnapTestDoc::SAMPLE_FREQ);
}

TEST(SeqInfo, TheMaximumAdvanceIsTheLargestNeverBelowZero) {
  SnapTestDoc t;
  SeqInfo si(t.snap());
  si.set_plugin_advance(SnapTestDoc::id(t._p), 512);
  si.set_plugin_advance(SnapTestDoc::id(t._t), 128);
  EXPECT_EQ(si.get_max_advance(), 512);
  si.remove_plugin(SnapTestDoc::id(t._p));
  EXPECT_EQ(si.get_max_advance(), 128);
  si.set_plugin_advance(SnapTestDoc::id(t._t), -64);
  EXPECT_EQ(si.get_max_advance(), 0);
  // The published records were copied before the change.
  EXPECT_EQ(t.snap().use_plugin(SnapTestDoc::id(t._t)).get_advance(), 0);
}

TEST(SeqInfo, ChangesShowAtTheCommitAndUntouchedRecordsStayShared) {
  SnapTestDoc t;
  const std::int32_t pat = t.add_pattern();
  const std::int32_t tape_pat = t.add_pattern(true);
  const std::int32_t track_a = t.add_track(t._p);
  const std::int32_t track_b = t.add_track(t._p);
  const std::int32_t track_c = t.add_track(t._t);
  const std::int32_t ref_a = t.add_ref(track_a, pat, 0.0);
  t.add_ref(track_b, pat, 8.0);
  t.add_ref(track_c, tape_pat, 0.0);

  const SeqInfo &old_snap = t.snap();
  const SeqInfoTrack *old_b = &old_snap.use_track(track_b);
  const SeqInfoPlugin *old_tape = &old_snap.use_plugin(SnapTestDoc::id(t._t));
  ASSERT_EQ(t.ref(track_a, ref_a).set_timestamp(2.0), Err_OK);
  const SeqInfo &new_snap = t.snap();
  EXPECT_NE(&new_snap, &old_snap);
  EXPECT_EQ(new_snap.use_track(track_a).use_ref(0).get_beg_user_timestamp_beat(), 2.0);
  EXPECT_EQ(&new_snap.use_track(track_b), old_b);
  EXPECT_EQ(&new_snap.use_plugin(SnapTestDoc::id(t._t)), old_tape);

  // Inside a pattern transaction nothing shows before its end; the end
  // with commit publishes it all in one update.
  PatternInterface &client = t.pat(pat);
  ASSERT_EQ(client.beg_transaction(), Err_OK);
  const int nbr_publish = t._core._nbr_publish;
  const SeqInfo *before = &t.snap();
  ASSERT_EQ(client.set_duration(4.0), Err_OK);
  t.add_note(pat, 0.0, 1.0);
  t.add_note(pat, 1.0, 1.0);
  EXPECT_EQ(client.use_evt_track_note().get_nbr_notes(), 2);
  EXPECT_EQ(&t.snap(), before);
  EXPECT_EQ(t.snap().use_pattern(pat).use_activity().use_evt_list().get_nbr_elt(), 0);
  ASSERT_EQ(client.end_transaction(true), Err_OK);
  EXPECT_EQ(t._core._nbr_publish, nbr_publish + 1);
  EXPECT_EQ(t.snap().use_pattern(pat).use_activity().use_evt_list().get_nbr_elt(), 6);
  EXPECT_EQ(t.snap().use_track(track_a).use_ref(0).get_end_user_timestamp_beat(), 6.0);

  // Ending without commit leaves the snapshot as it was.
  ASSERT_EQ(client.beg_transaction(), Err_OK);
  before = &t.snap();
  t.add_note(pat, 2.0, 1.0);
  ASSERT_EQ(client.end_transaction(false), Err_OK);
  EXPECT_EQ(&t.snap(), before);
  EXPECT_EQ(t.snap().use_pattern(pat).use_activity().use_evt_list().get_nbr_elt(), 6);
  EXPECT_EQ(client.use_evt_track_note().get_nbr_notes(), 2);
}

TEST(SeqInfo, ReferencesOnOneBarGridShareTheirReplica) {
  SnapTestDoc t;
  const std::int32_t pat = t.add_pattern();
  ASSERT_EQ(t.pat(pat).set_duration(1.0), Err_OK);
  t.add_note(pat, 0.0, 0.5);
  const std::int32_t track_id = t.add_track(t._p);
  const std::int32_t r0 = t.add_ref(track_id, pat, 0.0);
  const std::int32_t r4 = t.add_ref(track_id, pat, 4.0);
  const std::int32_t r2 = t.add_ref(track_id, pat, 2.0);
  const SeqInfoTrackRef::PatUniqueSPtr rep0 = t.snap_ref(track_id, r0).use_swinged_replica();
  ASSERT_NE(rep0.get(), nullptr);
  EXPECT_EQ(t.snap_ref(track_id, r4).use_swinged_replica().get(), rep0.get());
  EXPECT_NE(t.snap_ref(track_id, r2).use_swinged_replica().get(), rep0.get());
  EXPECT_EQ(t.snap_ref(track_id, r2).get_bar_ref_beat(), -2.0);
  const SeqInfoPattern &record = t.snap().use_pattern(pat);
  ASSERT_EQ(record.use_pat_unique_map().size(), 2u);
  EXPECT_EQ(record.use_pat_unique_map().at(SeqInfoPattern::PatUniqueId(0.0, 4)).get(), rep0.get());
  EXPECT_EQ(record.use_pat_unique_map().at(SeqInfoPattern::PatUniqueId(-2.0, 4)).get(),
            t.snap_ref(track_id, r2).use_swinged_replica().get());

  // A new signature: every reference holds the replica of its new key.
  ASSERT_EQ(t.set_time_sigs({TimeSig(0, 3, 4)}), Err_OK);
  for (const std::int32_t ref_id : {r0, r2, r4}) {
    const SeqInfoTrackRef &ref = t.snap_ref(track_id, ref_id);
    const SeqInfoPattern::PatUniqueMap &map = t.snap().use_pattern(pat).use_pat_unique_map();
    const auto it = map.find(SeqInfoPattern::PatUniqueId(ref.get_bar_ref_beat(), ref.get_timesig_den()));
    ASSERT_NE(it, map.end());
    EXPECT_EQ(it->second.get(), ref.use_swinged_replica().get());
  }
  // Bars of 3 beats: 0 → 0, 2 → -2, 4 → -1.
  EXPECT_EQ(t.snap_ref(track_id, r4).get_bar_ref_beat(), -1.0);
  EXPECT_EQ(t.snap().use_pattern(pat).use_pat_unique_map().size(), 3u);

  // A reference gone takes away the replica no other one uses.
  ASSERT_EQ(t.track(track_id).remove_pat_ref(r4), Err_OK);
  EXPECT_EQ(t.snap().use_pattern(pat).use_pat_unique_map().size(), 2u);
}

TEST(SeqInfo, APluginsAutomationListIsTheUnionOfItsTracks) {
  SnapTestDoc t;
  const std::int32_t pat3 = t.add_pattern();
  const std::int32_t pat5 = t.add_pattern();
  SnapTestDoc::add_param(t.add_port(pat3, kiv::smev::ParamScope_DATA_IN, 2), 3,
                         make_curve({{0.0, ParamPoint::Type_BREAK}}));
  SnapTestDoc::add_param(t.add_port(pat5, kiv::smev::ParamScope_DATA_IN, 2), 5,
                         make_curve({{0.0, ParamPoint::Type_BREAK}}));
  const std::int32_t note_id = t.add_note(pat5, 0.0, 0.5);
  SnapTestDoc::add_param(t.note(pat5, note_id), 0, make_curve({{0.0, ParamPoint::Type_BREAK}}));
  const std::int32_t track_a = t.add_track(t._p);
  const std::int32_t track_b = t.add_track(t._p);
  t.add_ref(track_a, pat3, 0.0);
  const std::int32_t ref_b = t.add_ref(track_b, pat5, 0.0);
  const SeqInfoPlugin::AutomList &list = t.snap().use_plugin(SnapTestDoc::id(t._p)).use_autom_list();
  EXPECT_EQ(list[kiv::smev::ParamScope_DATA_IN].at(2), (std::set<int>{3, 5}));
  EXPECT_TRUE(list[kiv::smev::ParamScope_DATA_NOTE_IN].empty());
  ASSERT_EQ(t.track(track_b).remove_pat_ref(ref_b), Err_OK);
  EXPECT_EQ(t.snap().use_plugin(SnapTestDoc::id(t._p)).use_autom_list()[kiv::smev::ParamScope_DATA_IN].at(2),
            (std::set<int>{3}));
}

TEST(SeqInfo, TracksJoinAndLeaveTheirPluginsSet) {
  SnapTestDoc t;
  const std::int32_t a = t.add_track(t._p);
  const std::int32_t b = t.add_track(t._t);
  EXPECT_EQ(t.snap().use_track_list_for_plug(SnapTestDoc::id(t._p)), (std::set<std::int32_t>{a}));
  EXPECT_EQ(t.snap().use_track(b).get_plug_id(), SnapTestDoc::id(t._t));
  ASSERT_EQ(t._seq.remove_track(a), Err_OK);
  EXPECT_TRUE(t.snap().use_track_list_for_plug(SnapTestDoc::id(t._p)).empty());
  EXPECT_EQ(t.snap().use_track_tst(a), nullptr);

  SeqInfo si(t.snap());
  si.remove_track(a);
  EXPECT_EQ(si.use_track_map().size(), 1u);
}

TEST(SeqInfo, TheAudioSideReadsThePublishedDocumentAndReportsJumps) {
  SnapTestDoc t;
  EXPECT_EQ(static_cast<const void *>(&t.snap().use_document()),
            static_cast<const void *>(&t._core.use_doc_handle().use_safe()));
  t.snap().notify_sequence_jump();
  EXPECT_EQ(t._core._nbr_sequence_jumps, 1);
  t.snap().check_integrity();
}

TEST(SeqInfo, RefusedAndFailedWritesLeaveThePublishedSnapshot) {
  kiv::test::LogCapture log;
  SnapTestDoc t;
  const std::int32_t pat = t.add_pattern();
  ASSERT_EQ(t.pat(pat).set_duration(4.0), Err_OK);
  const std::int32_t track_id = t.add_track(t._p);
  const std::int32_t ref_id = t.add_ref(track_id, pat, 0.0);
  const SeqInfo *before = &t.snap();

  // Unknown identifiers and values out of range.
  EXPECT_EQ(t.track(track_id).remove_pat_ref(987654321), Err_UNKNOWN_ID);
  std::int32_t bad = -1;
  EXPECT_EQ(t.add_ref(bad, track_id, 987654321, 0.0), Err_INVALID_PATTERN_ID);
  EXPECT_EQ(t.ref(track_id, ref_id).set_timestamp(2e7), Err_VALUE_OUT_OF_RANGE);
  EXPECT_EQ(t.ref(track_id, ref_id).set_time_window(true, 2.0, 2.0), Err_PAT_REF_TIME_WINDOW);
  EXPECT_EQ(t.pat(pat).use_evt_track_note().add_note(bad, 9.0, 1.0), Err_NOTE_OUT_OF_PATTERN);
  EXPECT_EQ(&t.snap(), before);

  // A refused write inside a pattern transaction keeps it open.
  ASSERT_EQ(t.pat(pat).beg_transaction(), Err_OK);
  EXPECT_EQ(t.pat(pat).set_duration(-1.0), Err_VALUE_OUT_OF_RANGE);
  EXPECT_TRUE(t.pat(pat).has_transaction_begun());
  t.add_note(pat, 0.0, 1.0);
  EXPECT_EQ(&t.snap(), before);
  ASSERT_EQ(t.pat(pat).end_transaction(true), Err_OK);
  EXPECT_NE(&t.snap(), before);
  EXPECT_EQ(t.snap().use_pattern(pat).use_activity().use_evt_list().get_nbr_elt(), 3);

  // An exception while telling the sequencer.
  before = &t.snap();
  t._core._throw_on_seq_msg = true;
  EXPECT_EQ(t.pat(pat).use_evt_track_note().add_note(bad, 1.0, 1.0), Err_EXCEPTION);
  EXPECT_EQ(t.ref(track_id, ref_id).set_timestamp(3.0), Err_EXCEPTION);
  t._core._throw_on_seq_msg = false;
  EXPECT_EQ(&t.snap(), before);
  EXPECT_EQ(t.snap().use_track(track_id).use_ref(0).get_beg_user_timestamp_beat(), 0.0);
  EXPECT_EQ(t.pat(pat).use_evt_track_note().get_nbr_notes(), 1);
  EXPECT_EQ(t._core.use_transaction().get_nbr_trans(), 0);
}

// Through client objects: a pattern of P with a note, a track of P playing
// it at beat 8 (120 bpm, 4/4).
TEST(SeqInfo, EndToEndANoteReachesTheSnapshot) {
  SnapTestDoc t;
  const std::int32_t pat = t.add_pattern();
  ASSERT_EQ(t.pat(pat).set_duration(4.0), Err_OK);
  const std::int32_t note_id = t.add_note(pat, 0.0, 1.0, 0.5);
  const std::int32_t track_id = t.add_track(t._p);
  const std::int32_t ref_id = t.add_ref(track_id, pat, 8.0);

  const SeqInfoTrack &track = t.snap().use_track(track_id);
  ASSERT_EQ(track.get_nbr_ref(), 1);
  const SeqInfoTrackRef &ref = track.use_ref(0);
  EXPECT_EQ(ref.get_ref_id(), ref_id);
  EXPECT_EQ(ref.get_beg_user_timestamp_beat(), 8.0);
  EXPECT_EQ(ref.get_end_user_timestamp_beat(), 12.0);
  EXPECT_EQ(ref.get_beg_timestamp_beat(), 8.0);
  EXPECT_EQ(ref.get_end_timestamp_beat(), 9.0);
  EXPECT_EQ(ref.get_bar_ref_beat(), 0.0);
  EXPECT_EQ(ref.get_timesig_den(), 4);
  const SeqInfoCachedEvtList &list = t.snap().use_pattern(pat).use_activity().use_evt_list();
  ASSERT_EQ(list.get_nbr_elt(), 3);
  const int types[] = {PluginDsp::EventType_NOTE_ON, PluginDsp::EventType_NOTE_OFF, PluginDsp::EventType_NOTE_END};
  const double times[] = {0.0, 0.5, 1.0};
  for (int index = 0; index < 3; ++index) {
    EXPECT_EQ(list.use(index)._evt.evt_type, types[index]);
    EXPECT_EQ(list.use(index)._ts_beat, times[index]);
    EXPECT_EQ(list.use(index)._note_id, note_id);
  }
  // The reference plays the replica of its grid.
  ASSERT_NE(ref.use_swinged_replica().get(), nullptr);
  EXPECT_EQ(ref.use_swinged_replica()->_activity.use_evt_list(), list);

  // Refused writes never show.
  const SeqInfo *before = &t.snap();
  std::int32_t bad = -1;
  EXPECT_EQ(t.pat(pat).use_evt_track_note().add_note(bad, 0.0, -1.0), Err_VALUE_OUT_OF_RANGE);
  EXPECT_EQ(t.pat(pat).set_duration(0.0), Err_VALUE_OUT_OF_RANGE);
  EXPECT_EQ(t.pat(pat).set_swing(SwingResol_BEAT, 1.5), Err_VALUE_OUT_OF_RANGE);
  EXPECT_EQ(&t.snap(), before);
}

} // namespace
