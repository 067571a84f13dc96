#include "NoteTestDoc.h"

#include "kiv/lurn/Err.h"
#include "kiv/lurn/ParamPoint.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace kiv::lurn;
using namespace kiv::lurn::test;

ParamCurve make_curve(const std::vector<double> &ts_list) {
  ParamCurve curve;
  for (const double ts : ts_list) {
    ParamPoint point;
    point.set_timestamp(ts);
    point.set_val(0.5);
    curve.add_point(point);
  }
  return curve;
}

TEST(DataEvtNote, SetBasicEventsStoresTheThreeValuesAndTellsTheSequencer) {
  NoteTestDoc t;
  const std::int32_t n1 = t.add_note(0.0, 1.0);
  const int nbr_publish = t._core._nbr_publish;
  ASSERT_EQ(t._client.use_note(n1).set_basic_events(1.5, 2.0, 0.5), Err_OK);
  EXPECT_EQ(t._core._nbr_publish, nbr_publish + 1);
  const DataEvtNote &note = t.published_note(n1);
  EXPECT_DOUBLE_EQ(note.get_note_on_ts(), 1.5);
  EXPECT_DOUBLE_EQ(note.get_duration(), 2.0);
  EXPECT_DOUBLE_EQ(note.get_note_off_rel_ts(), 0.5);
  EXPECT_DOUBLE_EQ(t._client.use_note(n1).get_note_off_rel_ts(), 0.5);
  EXPECT_EQ(t.published_msgs().back(), t.note_msg("update_note", n1));
  t.expect_pat_idle();
}

TEST(DataEvtNote, SetBasicEventsRefusesWhatCannotPlayAndKeepsTheOldValues) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double _on;
    double _dur;
    double _off;
    int _ret;
  };
  // Pattern of 4 beats.
  const std::vector<Case> cases = {
      {-1.0, 6.0, 6.0, Err_OK},
      {-1.5, 1.0, 1.0, Err_NOTE_OUT_OF_PATTERN},
      {-1.0, 6.5, 1.0, Err_NOTE_OUT_OF_PATTERN},
      {1e9, 1.0, 1.0, Err_NOTE_OUT_OF_PATTERN},
      {0.0, 1.0, 1.5, Err_VALUE_OUT_OF_RANGE},
      {0.0, 1.0, -0.1, Err_VALUE_OUT_OF_RANGE},
      {0.0, -1.0, 0.0, Err_VALUE_OUT_OF_RANGE},
      {nan, 1.0, 1.0, Err_VALUE_OUT_OF_RANGE},
      {0.0, inf, 1.0, Err_VALUE_OUT_OF_RANGE},
      {0.0, 1.0, nan, Err_VALUE_OUT_OF_RANGE},
      {0.0, 1.0, 0.0, Err_OK},
      {0.0, 1.0, 1.0, Err_OK},
  };
  NoteTestDoc t;
  const std::int32_t n1 = t.add_note(0.0, 1.0);
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c._on) + " " + std::to_string(c._dur) + " " + std::to_string(c._off));
    const DataEvtNote before = t.published_note(n1);
    const int ret = t._client.use_note(n1).set_basic_events(c._on, c._dur, c._off);
    EXPECT_EQ(ret, c._ret);
    const DataEvtNote &note = t.published_note(n1);
    if (ret == Err_OK) {
      EXPECT_DOUBLE_EQ(note.get_note_on_ts(), c._on);
      EXPECT_DOUBLE_EQ(note.get_duration(), c._dur);
      EXPECT_DOUBLE_EQ(note.get_note_off_rel_ts(), c._off);
    } else {
      EXPECT_DOUBLE_EQ(note.get_note_on_ts(), before.get_note_on_ts());
      EXPECT_DOUBLE_EQ(note.get_duration(), before.get_duration());
      EXPECT_DOUBLE_EQ(note.get_note_off_rel_ts(), before.get_note_off_rel_ts());
    }
    t.expect_pat_idle();
  }
}

TEST(DataEvtNote, ANoteCannotBecomeShorterThanItsCurves) {
  NoteTestDoc t;
  const std::int32_t n1 = t.add_note(0.0, 3.0);
  t.add_param_track(n1, 0, make_curve({0.0, 2.0}));
  t.add_param_track(n1, 1, ParamCurve());
  EXPECT_EQ(t._client.use_note(n1).set_basic_events(0.0, 1.9, 1.0), Err_CURVE_OUT_OF_NOTE);
  EXPECT_DOUBLE_EQ(t.published_note(n1).get_duration(), 3.0);
  EXPECT_EQ(t._client.use_note(n1).set_basic_events(1.0, 2.0, 1.0), Err_OK);
  EXPECT_DOUBLE_EQ(t.published_note(n1).get_duration(), 2.0);
  EXPECT_EQ(t._client.use_note(n1).get_nbr_evt_track_param(), 2);
  t.expect_pat_idle();
}

TEST(DataEvtNote, RemovingAParameterTrackNeedsItsIdentifier) {
  NoteTestDoc t;
  const std::int32_t n1 = t.add_note(0.0, 3.0);
  std::int32_t param_id = -1;
  ASSERT_EQ(t._client.use_note(n1).add_evt_track_param(param_id, 2), Err_OK);
  ASSERT_EQ(t._client.use_note(n1).use_evt_track_param(param_id).set_curve(make_curve({0.0, 2.0})), Err_OK);
  EXPECT_EQ(t._client.use_note(n1).remove_evt_track_param(param_id + 1000), Err_UNKNOWN_ID);
  EXPECT_EQ(t._client.use_note(n1).get_evt_track_param_id(0), param_id);
  // A track goes whatever its curve holds.
  ASSERT_EQ(t._client.use_note(n1).remove_evt_track_param(param_id), Err_OK);
  EXPECT_THROW(t._client.use_note(n1).use_evt_track_param(param_id), std::runtime_error);
  EXPECT_EQ(t.published_note(n1).get_nbr_evt_track_param(), 0);
  EXPECT_TRUE(t.published_note(n1).is_empty());
  t.expect_pat_idle();
}

TEST(DataEvtNote, InsideAPatternTransactionAChangeWaitsForTheCommit) {
  NoteTestDoc t;
  const std::int32_t n1 = t.add_note(0.0, 1.0);
  const std::vector<std::string> msgs = t.published_msgs();
  ASSERT_EQ(t._core.beg_pat_trans(t.id(t._a)), Err_OK);
  ASSERT_EQ(t._client.use_note(n1).set_basic_events(2.0, 1.0, 0.5), Err_OK);
  EXPECT_DOUBLE_EQ(t._client.use_note(n1).get_note_on_ts(), 2.0);
  EXPECT_DOUBLE_EQ(t.published_note(n1).get_note_on_ts(), 0.0);
  // Refused, and the transaction stays open.
  EXPECT_EQ(t._client.use_note(n1).set_basic_events(9.0, 1.0, 0.5), Err_NOTE_OUT_OF_PATTERN);
  EXPECT_TRUE(t._core.is_pat_trans_started());
  ASSERT_EQ(t._core.end_pat_trans(t.id(t._a), true), Err_OK);
  // One update of the whole pattern instead.
  std::vector<std::string> expected = msgs;
  expected.push_back(t.pattern_msg());
  EXPECT_DOUBLE_EQ(t.published_note(n1).get_note_on_ts(), 2.0);
  EXPECT_DOUBLE_EQ(t.published_note(n1).get_note_off_rel_ts(), 0.5);
  EXPECT_EQ(t.published_msgs(), expected);
  t.expect_pat_idle();
}

TEST(DataEvtNote, AnExceptionWhileTellingTheSequencerKeepsTheOldValues) {
  kiv::test::LogCapture log;
  NoteTestDoc t;
  const std::int32_t n1 = t.add_note(0.0, 1.0);
  t._core._throw_on_seq_msg = true;
  EXPECT_EQ(t._client.use_note(n1).set_basic_events(1.0, 1.0, 1.0), Err_EXCEPTION);
  EXPECT_TRUE(log.contains("do_set_basic_events(): Exception."));
  EXPECT_DOUBLE_EQ(t.published_note(n1).get_note_on_ts(), 0.0);
  EXPECT_DOUBLE_EQ(t._client.use_note(n1).get_note_on_ts(), 0.0);
  t.expect_pat_idle();
}

} // namespace
