#include "SnapTestDoc.h"

#include "kiv/lurn/SeqInfoTrack.h"
#include "kiv/lurn/SeqInfoTrackRef.h"
#include "kiv/odbg/Debugger.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

using namespace kiv::lurn;
using namespace kiv::lurn::test;

constexpr double INSTANT = 1.0 / 256;

// A pattern of that duration holding one note over all of it.
std::int32_t full_pattern(SnapTestDoc &t, double duration) {
  const std::int32_t pat = t.add_pattern();
  EXPECT_EQ(t.pat(pat).set_duration(duration), Err_OK);
  t.add_note(pat, 0.0, duration);
  return pat;
}

TEST(SeqInfoTrack, SearchesFindTheReferencesASegmentMeets) {
  SnapTestDoc t;
  const std::int32_t pat = full_pattern(t, 4.0);
  const std::int32_t track_id = t.add_track(t._p);
  for (const double ts : {0.0, 4.0, 8.0}) {
    t.add_ref(track_id, pat, ts);
  }
  const SeqInfoTrack &track = t.snap().use_track(track_id);
  ASSERT_EQ(track.get_nbr_ref(), 3);
  EXPECT_EQ(track.get_first_cros_pat_index_for_time_seg(2, 3, true), 0);
  EXPECT_EQ(track.get_first_cros_pat_index_for_time_seg(2, 3, false), -1);
  EXPECT_EQ(track.get_first_cros_pat_index_for_time_seg(2, 5, false), 1);
  EXPECT_EQ(track.get_first_cros_pat_index_for_time_seg(4, 6, false), 1);
  EXPECT_EQ(track.get_first_cros_pat_index_for_time_seg(-3, -1, true), -1);
  EXPECT_EQ(track.get_first_cros_pat_index_for_time_seg(-3, 1, false), 0);
  EXPECT_EQ(track.get_first_cros_pat_index_for_time_seg(12, 20, true), -1);
  EXPECT_EQ(track.get_first_cros_pat_index_for_time_seg(11, 20, true), 2);

  struct Case {
    double _t;
    int _last;
    int _first;
  };
  for (const Case &c : {Case{-1, -1, 0}, Case{0, 0, 0}, Case{3, 0, 1}, Case{4, 1, 1}, Case{8, 2, 2},
                        Case{9, 2, -1}}) {
    SCOPED_TRACE(c._t);
    EXPECT_EQ(track.get_last_beg_pat_index_for_timestamp(c._t), c._last);
    EXPECT_EQ(track.get_first_beg_pat_index_for_timestamp(c._t), c._first);
  }
  const std::int32_t empty_track = t.add_track(t._p);
  EXPECT_TRUE(t.snap().use_track(empty_track).is_empty());
  EXPECT_EQ(t.snap().use_track(empty_track).get_first_cros_pat_index_for_time_seg(0, 100, true), -1);
  EXPECT_EQ(t.snap().use_track(empty_track).get_last_beg_pat_index_for_timestamp(0), -1);
  EXPECT_EQ(t.snap().use_track(empty_track).get_first_beg_pat_index_for_timestamp(0), -1);
}

TEST(SeqInfoTrack, ReferencesAtOneBeginAreOrderedById) {
  SnapTestDoc t;
  const std::int32_t pat = full_pattern(t, 4.0);
  const std::int32_t other = t.add_pattern();
  const std::int32_t track_id = t.add_track(t._p);
  const std::int32_t later = t.add_ref(track_id, other, 8.0);
  const std::int32_t first = t.add_ref(track_id, pat, 0.0);
  const SeqInfoTrack &track = t.snap().use_track(track_id);
  ASSERT_EQ(track.get_nbr_ref(), 2);
  EXPECT_EQ(track.use_ref(0).get_ref_id(), first);
  EXPECT_EQ(track.use_ref(1).get_ref_id(), later);
  EXPECT_EQ(track.find_ref_index(later), 1);
  try {
    track.find_ref_index(123456789);
    ADD_FAILURE() << "no such reference";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "kiv::lurn::SeqInfoTrack::find_ref_index(): identifier not found.");
  }
}

TEST(SeqInfoTrack, AnOverlappedReferenceEndsWhereTheNextBegins) {
  SnapTestDoc t;
  const std::int32_t pat = full_pattern(t, 8.0);
  const std::int32_t track_id = t.add_track(t._p);
  const std::int32_t a = t.add_ref(track_id, pat, 0.0);
  const std::int32_t b = t.add_ref(track_id, pat, 4.0);
  const SeqInfoTrackRef &ref_a = t.snap_ref(track_id, a);
  EXPECT_EQ(ref_a.get_beg_user_timestamp_beat(), 0.0);
  EXPECT_EQ(ref_a.get_end_user_timestamp_beat(), 4.0);
  EXPECT_EQ(ref_a.get_beg_timestamp_beat(), 0.0);
  EXPECT_EQ(ref_a.get_end_timestamp_beat(), 4.0);
  EXPECT_EQ(t.snap_ref(track_id, b).get_end_user_timestamp_beat(), 12.0);
  EXPECT_TRUE(ref_a.check_valid());

  // Within 0.00001 beat nothing changes.
  ASSERT_EQ(t.ref(track_id, b).set_timestamp(8.0 - 0.000005), Err_OK);
  EXPECT_EQ(t.snap_ref(track_id, a).get_end_user_timestamp_beat(), 8.0);
  EXPECT_EQ(t.snap_ref(track_id, a).get_end_timestamp_beat(), 8.0);
}

TEST(SeqInfoTrack, AnEmptyPatternStaysAnInstantLong) {
  SnapTestDoc t;
  const std::int32_t pat = t.add_pattern();
  const std::int32_t track_id = t.add_track(t._p);
  const std::int32_t ref_id = t.add_ref(track_id, pat, 3.0);
  const SeqInfoTrackRef &ref = t.snap_ref(track_id, ref_id);
  EXPECT_EQ(ref.get_beg_timestamp_beat(), 3.0);
  EXPECT_EQ(ref.get_end_timestamp_beat(), 3.0 + INSTANT);
  EXPECT_EQ(ref.get_end_user_timestamp_beat(), 4.0);
  EXPECT_EQ(ref.get_pat_id(), pat);
}

TEST(SeqInfoTrack, AWindowSetsOffsetBoundsAndOrigin) {
  SnapTestDoc t;
  const std::int32_t pat = full_pattern(t, 4.0);
  const std::int32_t track_id = t.add_track(t._p);
  const std::int32_t ref_id = t.add_ref(track_id, pat, 10.0);
  ASSERT_EQ(t.ref(track_id, ref_id).set_time_window(true, 1.0, 3.0), Err_OK);
  const SeqInfoTrackRef &ref = t.snap_ref(track_id, ref_id);
  EXPECT_EQ(ref.get_offset(), 1.0);
  EXPECT_EQ(ref.get_beg_timestamp_beat(), 10.0);
  EXPECT_EQ(ref.get_end_timestamp_beat(), 12.0);
  EXPECT_EQ(ref.get_beg_user_timestamp_beat(), 10.0);
  EXPECT_EQ(ref.get_end_user_timestamp_beat(), 12.0);
  EXPECT_EQ(ref.get_pat_org(), 9.0);
  EXPECT_EQ(ref.get_origin_timestamp_beat(), 9.0);
}

TEST(SeqInfoTrack, TheBarReferenceIsTheBarStartSeenFromTheReference) {
  SnapTestDoc t;
  const std::int32_t pat = full_pattern(t, 1.0);
  const std::int32_t track_id = t.add_track(t._p);
  const std::int32_t ref_id = t.add_ref(track_id, pat, 6.0);
  EXPECT_EQ(t.snap_ref(track_id, ref_id).get_bar_ref_beat(), -2.0);
  EXPECT_EQ(t.snap_ref(track_id, ref_id).get_timesig_den(), 4);
  // 3/8 bars of 1.5 beats: beat 6 starts bar 4.
  ASSERT_EQ(t.set_time_sigs({TimeSig(0, 3, 8)}), Err_OK);
  EXPECT_EQ(t.snap_ref(track_id, ref_id).get_bar_ref_beat(), 0.0);
  EXPECT_EQ(t.snap_ref(track_id, ref_id).get_timesig_den(), 8);
}

TEST(SeqInfoTrack, AReferenceTheNextOneHidesIsLeftOutOrRefused) {
  kiv::test::LogCapture log;
  SnapTestDoc t;
  // Activity from beat 2 on.
  const std::int32_t late = t.add_pattern();
  ASSERT_EQ(t.pat(late).set_duration(4.0), Err_OK);
  t.add_note(late, 2.0, 1.0);
  const std::int32_t other = full_pattern(t, 1.0);
  const std::int32_t track_id = t.add_track(t._p);
  const std::int32_t hidden = t.add_ref(track_id, late, 0.0);
  const std::int32_t next = t.add_ref(track_id, other, 1.0);
  ASSERT_EQ(t.snap().use_track(track_id).get_nbr_ref(), 1);
  EXPECT_EQ(t.snap().use_track(track_id).use_ref(0).get_ref_id(), next);
  EXPECT_EQ(t.track(track_id).get_nbr_pat_refs(), 2);
  static_cast<void>(hidden);

  // Added where it cannot play: refused whole.
  const std::vector<std::string> msgs = t._core._seq_msg_list.use_safe();
  const SeqInfo *before = &t.snap();
  std::int32_t ref_id = -1;
  EXPECT_EQ(t.add_ref(ref_id, track_id, late, 0.5), Err_EXCEPTION);
  EXPECT_EQ(&t.snap(), before);
  EXPECT_EQ(t._core._seq_msg_list.use_safe(), msgs);
  EXPECT_EQ(t.track(track_id).get_nbr_pat_refs(), 2);
  EXPECT_EQ(t.snap().use_track(track_id).get_nbr_ref(), 1);
}

TEST(SeqInfoTrack, NotesAndEmptyCurvesAddNoAutomatedParameter) {
  SnapTestDoc t;
  const std::int32_t pat = t.add_pattern();
  ASSERT_EQ(t.pat(pat).set_duration(4.0), Err_OK);
  const std::int32_t note_id = t.add_note(pat, 0.0, 1.0);
  SnapTestDoc::add_param(t.note(pat, note_id), 0, make_curve({{0.0, ParamPoint::Type_BREAK}}));
  SnapTestDoc::add_param(t.add_port(pat, kiv::smev::ParamScope_DATA_IN, 1), 2, ParamCurve());
  SnapTestDoc::add_param(t.add_port(pat, kiv::smev::ParamScope_DATA_IN, 3), 4,
                         make_curve({{0.0, ParamPoint::Type_BREAK}}));
  const std::int32_t track_id = t.add_track(t._p);
  t.add_ref(track_id, pat, 0.0);
  const SeqInfoTrack::AutoParamList &list = t.snap().use_track(track_id).use_automated_param_list();
  EXPECT_TRUE(list[kiv::smev::ParamScope_DATA_NOTE_IN].empty());
  ASSERT_EQ(list[kiv::smev::ParamScope_DATA_IN].size(), 2u);
  EXPECT_TRUE(list[kiv::smev::ParamScope_DATA_IN].at(1).empty());
  EXPECT_EQ(list[kiv::smev::ParamScope_DATA_IN].at(3), (std::set<int>{4}));
}

TEST(SeqInfoTrackRef, ADefaultReferenceIsInvalidAndLogsOnce) {
  kiv::test::LogCapture log;
  const SeqInfoTrackRef ref;
  EXPECT_EQ(ref.get_beg_timestamp_beat(), -11000000.0);
  EXPECT_EQ(ref.get_timesig_den(), 0);
  EXPECT_EQ(ref.get_ref_id(), -1);
  EXPECT_EQ(ref.use_swinged_replica().get(), nullptr);
  EXPECT_FALSE(ref.check_valid());
  int nbr_panic = 0;
  for (const kiv::test::LogCapture::Line &line : log.lines()) {
    if (line.text.find("check_valid(): Error (this = 0x") != std::string::npos) {
      ++nbr_panic;
      EXPECT_EQ(line.level, kiv::odbg::Debugger::Level_PANIC);
      EXPECT_TRUE(line.cached);
    }
  }
  EXPECT_EQ(nbr_panic, 1);

  SeqInfoTrackRef good;
  good.set_info(3, 4, 0.0, 1.0, 2.0, 1.0, 2.5, 0.0, 4);
  EXPECT_TRUE(good.check_valid());
  EXPECT_EQ(good.get_pat_org(), 1.0);
  SeqInfoTrackRef negative_offset = good;
  negative_offset.set_info(3, 4, -0.5, 1.0, 2.0, 1.0, 2.5, 0.0, 4);
  EXPECT_FALSE(negative_offset.check_valid());
}

} // namespace
