#include "PatTestDoc.h"

#include "kiv/lurn/Err.h"
#include "kiv/lurn/EvtNoteInterface.h"
#include "kiv/lurn/EvtTrackNoteInterface.h"
#include "kiv/lurn/ParamPoint.h"
#include "kiv/smev/PluginDsp.h"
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
using kiv::smev::ParamScope_DATA_IN;
using kiv::smev::ParamScope_GLOBAL;
using EvtType = kiv::smev::PluginDsp::EventType;

ParamCurve curve_at(const std::vector<double> &ts_list) {
  ParamCurve curve;
  for (const double ts : ts_list) {
    ParamPoint point;
    point.set_timestamp(ts);
    point.set_val(0.25);
    curve.add_point(point);
  }
  return curve;
}

EvtOpaque midi_at(double ts) {
  EvtOpaque evt;
  evt.set_timestamp(ts);
  evt.set_type(kiv::smev::PluginDsp::EventType_MIDI);
  return evt;
}

TEST(DataPattern, ANewPatternIsOneBeatLongWithSwingAtHalfABeatAndNothingInIt) {
  PatTestDoc t;
  const DataPattern &pat = t.published(t._x);
  EXPECT_DOUBLE_EQ(pat.get_duration(), 1.0);
  EXPECT_EQ(pat.get_swing_resol(), SwingResol_BEAT);
  EXPECT_DOUBLE_EQ(pat.get_swing_pos(), 0.5);
  EXPECT_TRUE(pat.has_evt_track_note());
  EXPECT_EQ(pat.use_evt_track_note().get_nbr_notes(), 0);
  EXPECT_EQ(pat.get_nbr_param_ports(), 0);
  EXPECT_TRUE(pat.use_opaque_evt_list().empty());
  EXPECT_TRUE(pat.is_empty());
  EXPECT_FALSE(pat.is_referenced());
  EXPECT_EQ(pat.get_plug_id(), t.id(t._p1));
  EXPECT_DOUBLE_EQ(pat.get_max_time_extent(), 2.0);
  // Pattern transactions go through the client only.
  EXPECT_EQ(dynamic_cast<DataPattern &>(t._x->use_latest_rw()).beg_transaction(), Err_STATE_ERROR);
  EXPECT_EQ(dynamic_cast<DataPattern &>(t._x->use_latest_rw()).end_transaction(true), Err_STATE_ERROR);
  EXPECT_FALSE(pat.has_transaction_begun());
  // The client reads the same.
  EXPECT_EQ(t._client_x.get_id(), t.id(t._x));
  EXPECT_DOUBLE_EQ(t._client_x.get_duration(), 1.0);
  EXPECT_TRUE(t._client_x.has_evt_track_note());
  EXPECT_EQ(t._client_x.use_evt_track_note().get_nbr_notes(), 0);
}

TEST(DataPattern, DurationsOutsideTheRangeAreRefused) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::pair<double, int>> cases = {
      {1e-05, Err_OK}, {2e+07, Err_OK}, {0.0, Err_VALUE_OUT_OF_RANGE}, {2.5e+07, Err_VALUE_OUT_OF_RANGE},
      {-1.0, Err_VALUE_OUT_OF_RANGE}, {nan, Err_VALUE_OUT_OF_RANGE}, {inf, Err_VALUE_OUT_OF_RANGE}, {3.0, Err_OK},
  };
  PatTestDoc t;
  double expected = 1.0;
  for (const auto &[duration, ret] : cases) {
    SCOPED_TRACE(duration);
    const int nbr_publish = t._core._nbr_publish;
    EXPECT_EQ(t._client_x.set_duration(duration), ret);
    if (ret == Err_OK) {
      expected = duration;
      EXPECT_EQ(t._core._nbr_publish, nbr_publish + 1);
      EXPECT_EQ(t.published_msgs().back(), t.pat_msg(t._x));
    } else {
      EXPECT_EQ(t._core._nbr_publish, nbr_publish);
    }
    EXPECT_DOUBLE_EQ(t.published(t._x).get_duration(), expected);
    t.expect_idle();
  }
}

TEST(DataPattern, NotesAndCurvesBoundTheDuration) {
  PatTestDoc t;
  ASSERT_EQ(t._client_x.set_duration(4.0), Err_OK);
  std::int32_t note_id = -1;
  ASSERT_EQ(t._client_x.use_evt_track_note().add_note(note_id, 3.0, 1.5), Err_OK);
  EXPECT_EQ(t._client_x.set_duration(3.5), Err_OK);
  EXPECT_EQ(t._client_x.set_duration(3.4), Err_NOTE_OUT_OF_PATTERN);
  EXPECT_DOUBLE_EQ(t.published(t._x).get_duration(), 3.5);
  EXPECT_FALSE(t.published(t._x).is_empty());

  std::int32_t port_id = -1;
  ASSERT_EQ(t._client_y.add_param_port(port_id, ParamScope_GLOBAL, 0), Err_OK);
  ASSERT_EQ(t._client_y.set_duration(4.0), Err_OK);
  t.add_param_track(t._y, port_id, 0, curve_at({-1.0, 4.5}));
  EXPECT_EQ(t._client_y.set_duration(3.5), Err_OK);
  EXPECT_EQ(t._client_y.set_duration(3.4), Err_CURVE_OUT_OF_PATTERN);
  t.add_param_track(t._y, port_id, 1, curve_at({-1.0000001, 0.0}));
  EXPECT_EQ(t._client_y.set_duration(8.0), Err_CURVE_OUT_OF_PATTERN);
  EXPECT_DOUBLE_EQ(t.published(t._y).get_duration(), 3.5);
  t.expect_idle();
}

TEST(DataPattern, SwingTakesABeatOrHalfBeatAndAPositionWithinIt) {
  PatTestDoc t;
  ASSERT_EQ(t._client_x.set_swing(SwingResol_HALF_BEAT, 0.6), Err_OK);
  EXPECT_EQ(t.published(t._x).get_swing_resol(), SwingResol_HALF_BEAT);
  EXPECT_DOUBLE_EQ(t.published(t._x).get_swing_pos(), 0.6);
  EXPECT_EQ(t.published_msgs().back(), t.pat_msg(t._x));
  ASSERT_EQ(t._client_x.set_swing(SwingResol_BEAT, 1.0), Err_OK);
  ASSERT_EQ(t._client_x.set_swing(SwingResol_BEAT, 0.0), Err_OK);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(t._client_x.set_swing(SwingResol_NBR_ELT, 0.5), Err_VALUE_OUT_OF_RANGE);
  EXPECT_EQ(t._client_x.set_swing(static_cast<SwingResol>(-1), 0.5), Err_VALUE_OUT_OF_RANGE);
  EXPECT_EQ(t._client_x.set_swing(SwingResol_BEAT, 1.5), Err_VALUE_OUT_OF_RANGE);
  EXPECT_EQ(t._client_x.set_swing(SwingResol_BEAT, -0.1), Err_VALUE_OUT_OF_RANGE);
  EXPECT_EQ(t._client_x.set_swing(SwingResol_BEAT, nan), Err_VALUE_OUT_OF_RANGE);
  EXPECT_EQ(t.published(t._x).get_swing_resol(), SwingResol_BEAT);
  EXPECT_DOUBLE_EQ(t.published(t._x).get_swing_pos(), 0.0);
  t.expect_idle();
}

TEST(DataPattern, AnOpaqueListWithAnEventNotSetIsRefusedWhole) {
  kiv::test::LogCapture log;
  PatTestDoc t;
  ASSERT_EQ(t._client_x.set_opaque_evt_list({midi_at(0.25)}), Err_OK);
  EXPECT_EQ(t.published_msgs().back(), t.pat_msg(t._x));
  const std::vector<EvtOpaque> bad = {midi_at(0.0), midi_at(0.5), EvtOpaque(), midi_at(0.75)};
  EXPECT_EQ(t._client_x.set_opaque_evt_list(bad), Err_DATA_NOT_SET);
  EXPECT_TRUE(log.contains("do_set_opaque_evt_list(): Event 2 is not set."));
  ASSERT_EQ(t.published(t._x).use_opaque_evt_list().size(), 1u);
  EXPECT_DOUBLE_EQ(t.published(t._x).use_opaque_evt_list()[0].get_timestamp(), 0.25);

  // Beyond the pattern's extent: logged, kept.
  ASSERT_EQ(t._client_x.set_opaque_evt_list({midi_at(0.0), midi_at(3.0)}), Err_OK);
  EXPECT_TRUE(log.contains("do_set_opaque_evt_list(): Event 1 out of the pattern."));
  EXPECT_EQ(t.published(t._x).use_opaque_evt_list().size(), 2u);
  EXPECT_EQ(t._client_x.use_opaque_evt_list().size(), 2u);
  t.expect_idle();
}

TEST(DataPattern, UserDefinedEventsFromAProjectAreRefused) {
  PatTestDoc t;
  EvtOpaque user = midi_at(0.5);
  user.set_type(kiv::smev::PluginDsp::EventType_USER_DEF);
  EXPECT_EQ(t._client_x.set_opaque_evt_list({midi_at(0.0), user}), Err_VALUE_OUT_OF_RANGE);
  EXPECT_TRUE(t.published(t._x).use_opaque_evt_list().empty());
  t.expect_idle();
}

TEST(DataPattern, PortsAreOnePerScopeAndElementAndGoOnlyWhenEmpty) {
  PatTestDoc t;
  std::int32_t p1 = -1;
  std::int32_t p2 = -1;
  ASSERT_EQ(t._client_x.add_param_port(p1, ParamScope_DATA_IN, 1), Err_OK);
  std::int32_t dup = 5;
  EXPECT_EQ(t._client_x.add_param_port(dup, ParamScope_DATA_IN, 1), Err_PORT_ALREADY_EXISTS);
  EXPECT_EQ(dup, -1);
  ASSERT_EQ(t._client_x.add_param_port(p2, ParamScope_DATA_IN, 2), Err_OK);
  EXPECT_EQ(t.published(t._x).get_nbr_param_ports(), 2);
  EXPECT_FALSE(t.published(t._x).is_empty());
  EXPECT_EQ(t._client_x.use_param_port(p2).get_element(), 2);
  EXPECT_EQ(t._client_x.use_param_port(p1).get_scope(), ParamScope_DATA_IN);

  const HandleSPtr track = t.add_param_track(t._x, p1, 3, ParamCurve());
  EXPECT_EQ(t._client_x.remove_param_port(p1), Err_NON_EMPTY_ELEMENT);
  EXPECT_EQ(t._client_x.remove_param_port(t.id(t._x)), Err_UNKNOWN_ID);
  EXPECT_EQ(t.published(t._x).get_nbr_param_ports(), 2);
  ASSERT_EQ(t._client_x.remove_param_port(p2), Err_OK);
  EXPECT_EQ(t.published(t._x).get_nbr_param_ports(), 1);
  EXPECT_THROW(t._client_x.use_param_port(p2), std::runtime_error);
  t.expect_idle();
}

TEST(DataPort, RemovingAParameterTrackTellsTheSequencerItsScopeAndElement) {
  PatTestDoc t;
  std::int32_t port_id = -1;
  ASSERT_EQ(t._client_x.add_param_port(port_id, ParamScope_DATA_IN, 4), Err_OK);
  PortInterface &port = t._client_x.use_param_port(port_id);
  std::int32_t track_id = -1;
  ASSERT_EQ(port.add_evt_track_param(track_id, 3), Err_OK);
  EXPECT_EQ(t.published_msgs().back(), "add_param " + std::to_string(t.id(t._p1)) + " " +
                                           std::to_string(t.id(t._x)) + " 3 4 3");
  EXPECT_EQ(port.get_nbr_evt_track_param(), 1);
  EXPECT_EQ(port.get_evt_track_param_id(0), track_id);
  EXPECT_EQ(port.use_evt_track_param(track_id).get_param_index(), 3);
  EXPECT_EQ(port.remove_evt_track_param(track_id + 1000), Err_UNKNOWN_ID);
  ASSERT_EQ(port.remove_evt_track_param(track_id), Err_OK);
  EXPECT_EQ(t.published_msgs().back(), "remove_param " + std::to_string(t.id(t._p1)) + " " +
                                           std::to_string(t.id(t._x)) + " 3 4 3");
  EXPECT_TRUE(dynamic_cast<const DataPort &>(t.port_handle(t._x, port_id).use_safe()).is_empty());
  EXPECT_EQ(t._client_x.remove_param_port(port_id), Err_OK);
  t.expect_idle();
}

TEST(DataPattern, OnlyOnePatternTransactionIsOpenAtATime) {
  kiv::test::LogCapture log;
  PatTestDoc t;
  EXPECT_EQ(t._client_x.end_transaction(true), Err_TRANSACTION_NOT_STARTED);
  ASSERT_EQ(t._client_x.beg_transaction(), Err_OK);
  EXPECT_TRUE(t._client_x.has_transaction_begun());
  EXPECT_TRUE(t._client_y.has_transaction_begun());
  EXPECT_EQ(t._client_x.beg_transaction(), Err_TRANSACTION_ALREADY_STARTED);
  EXPECT_TRUE(log.contains("beg_pat_trans(): transaction already started."));
  EXPECT_EQ(t._client_y.beg_transaction(), Err_TRANSACTION_ALREADY_STARTED);
  EXPECT_EQ(t._client_y.end_transaction(true), Err_WRONG_PATTERN);
  EXPECT_TRUE(log.contains("end_pat_trans(): Transaction started on another pattern."));
  EXPECT_TRUE(t._client_x.has_transaction_begun());
  // Writes in another pattern are refused meanwhile, and named in the log.
  EXPECT_EQ(t._client_y.set_duration(2.0), Err_WRONG_PATTERN);
  EXPECT_TRUE(log.contains("check_transaction(): Transaction started on another pattern."));
  ASSERT_EQ(t._client_x.end_transaction(true), Err_OK);
  EXPECT_FALSE(t._client_y.has_transaction_begun());
  t.expect_idle();
}

TEST(DataPattern, InsideATransactionWritesShowAtTheCommitInOneUpdate) {
  PatTestDoc t;
  const std::vector<std::string> msgs = t.published_msgs();
  const int nbr_publish = t._core._nbr_publish;
  ASSERT_EQ(t._client_x.beg_transaction(), Err_OK);
  ASSERT_EQ(t._client_x.set_duration(4.0), Err_OK);
  std::int32_t note_id = -1;
  ASSERT_EQ(t._client_x.use_evt_track_note().add_note(note_id, 2.0, 1.0), Err_OK);
  std::int32_t port_id = -1;
  ASSERT_EQ(t._client_x.add_param_port(port_id, ParamScope_GLOBAL, 0), Err_OK);
  // A refused write leaves it open.
  EXPECT_EQ(t._client_x.set_duration(0.0), Err_VALUE_OUT_OF_RANGE);
  EXPECT_TRUE(t._client_x.has_transaction_begun());
  // The client sees everything at once, the audio side nothing yet.
  EXPECT_DOUBLE_EQ(t._client_x.get_duration(), 4.0);
  EXPECT_EQ(t._client_x.use_evt_track_note().get_nbr_notes(), 1);
  EXPECT_DOUBLE_EQ(t._client_x.use_evt_track_note().use_note(note_id).get_note_on_ts(), 2.0);
  EXPECT_EQ(t._client_x.use_param_port(port_id).get_scope(), ParamScope_GLOBAL);
  EXPECT_DOUBLE_EQ(t.published(t._x).get_duration(), 1.0);
  EXPECT_EQ(t.published_notes(t._x).get_nbr_notes(), 0);
  EXPECT_EQ(t.published(t._x).get_nbr_param_ports(), 0);
  EXPECT_EQ(t._core._nbr_publish, nbr_publish);

  ASSERT_EQ(t._client_x.end_transaction(true), Err_OK);
  EXPECT_EQ(t._core._nbr_publish, nbr_publish + 1);
  EXPECT_EQ(t._core._nbr_publish_unlocked, 0);
  EXPECT_DOUBLE_EQ(t.published(t._x).get_duration(), 4.0);
  EXPECT_EQ(t.published_notes(t._x).get_nbr_notes(), 1);
  EXPECT_EQ(t.published(t._x).get_nbr_param_ports(), 1);
  std::vector<std::string> expected = msgs;
  expected.push_back(t.pat_msg(t._x));
  EXPECT_EQ(t.published_msgs(), expected);
  t.expect_idle();
}

TEST(DataPattern, EndingWithoutCommitRestoresPatternNotesAndPorts) {
  PatTestDoc t;
  ASSERT_EQ(t._client_x.set_duration(4.0), Err_OK);
  std::int32_t n1 = -1;
  ASSERT_EQ(t._client_x.use_evt_track_note().add_note(n1, 0.0, 1.0), Err_OK);
  std::int32_t p1 = -1;
  ASSERT_EQ(t._client_x.add_param_port(p1, ParamScope_GLOBAL, 0), Err_OK);
  const std::vector<std::string> msgs = t.published_msgs();

  ASSERT_EQ(t._client_x.beg_transaction(), Err_OK);
  ASSERT_EQ(t._client_x.set_duration(2.0), Err_OK);
  ASSERT_EQ(t._client_x.set_swing(SwingResol_HALF_BEAT, 0.75), Err_OK);
  ASSERT_EQ(t._client_x.use_evt_track_note().use_note(n1).set_basic_events(1.0, 0.5, 0.5), Err_OK);
  std::int32_t n2 = -1;
  ASSERT_EQ(t._client_x.use_evt_track_note().add_note(n2, 1.0, 1.0), Err_OK);
  ASSERT_EQ(t._client_x.remove_param_port(p1), Err_OK);
  std::int32_t p2 = -1;
  ASSERT_EQ(t._client_x.add_param_port(p2, ParamScope_DATA_IN, 0), Err_OK);
  ASSERT_EQ(t._client_x.end_transaction(false), Err_OK);

  EXPECT_DOUBLE_EQ(t._client_x.get_duration(), 4.0);
  EXPECT_EQ(t._client_x.get_swing_resol(), SwingResol_BEAT);
  EXPECT_DOUBLE_EQ(t._client_x.get_swing_pos(), 0.5);
  EXPECT_EQ(t._client_x.use_evt_track_note().get_nbr_notes(), 1);
  EXPECT_DOUBLE_EQ(t._client_x.use_evt_track_note().use_note(n1).get_note_on_ts(), 0.0);
  EXPECT_THROW(t._client_x.use_evt_track_note().use_note(n2), std::runtime_error);
  EXPECT_EQ(t._client_x.get_nbr_param_ports(), 1);
  EXPECT_EQ(t._client_x.use_param_port(p1).get_scope(), ParamScope_GLOBAL);
  EXPECT_THROW(t._client_x.use_param_port(p2), std::runtime_error);
  EXPECT_DOUBLE_EQ(t.published(t._x).get_duration(), 4.0);
  EXPECT_EQ(t.published_msgs(), msgs);
  EXPECT_FALSE(t._client_x.has_transaction_begun());
  t.expect_idle();
}

TEST(DataPattern, AnExceptionWhileTellingTheSequencerKeepsTheOldValues) {
  kiv::test::LogCapture log;
  PatTestDoc t;
  t._core._throw_on_seq_msg = true;
  EXPECT_EQ(t._client_x.set_duration(2.0), Err_EXCEPTION);
  EXPECT_TRUE(log.contains("do_set_duration(): Exception."));
  EXPECT_EQ(t._client_x.set_swing(SwingResol_HALF_BEAT, 0.7), Err_EXCEPTION);
  EXPECT_TRUE(log.contains("do_set_swing(): Exception."));
  EXPECT_EQ(t._client_x.set_opaque_evt_list({midi_at(0.0)}), Err_EXCEPTION);
  EXPECT_TRUE(log.contains("do_set_opaque_evt_list(): Exception."));
  EXPECT_DOUBLE_EQ(t._client_x.get_duration(), 1.0);
  EXPECT_EQ(t._client_x.get_swing_resol(), SwingResol_BEAT);
  EXPECT_TRUE(t._client_x.use_opaque_evt_list().empty());
  t.expect_idle();
}

} // namespace

namespace {

using namespace kiv::lurn;
using namespace kiv::lurn::test;

// Objects made, written and removed inside one transaction that then rolls
// back or commits: their handles outlive the transaction that lists them.
TEST(DataPattern, ObjectsMadeWrittenAndRemovedInsideATransactionEndCleanly) {
  for (const bool commit_flag : {false, true}) {
    SCOPED_TRACE(commit_flag);
    PatTestDoc t;
    t._core._param_list[{t.id(t._p1), kiv::smev::ParamScope_DATA_NOTE_IN}] = {false, false};
    ASSERT_EQ(t._client_x.set_duration(4.0), Err_OK);
    EvtTrackNoteInterface &notes = t._client_x.use_evt_track_note();
    std::int32_t kept = -1;
    ASSERT_EQ(notes.add_note(kept, 0.0, 1.0), Err_OK);
    ASSERT_EQ(t._client_x.beg_transaction(), Err_OK);

    std::int32_t param_id = -1;
    ASSERT_EQ(notes.use_note(kept).add_evt_track_param(param_id, 0), Err_OK);
    ParamCurve curve;
    ParamPoint point;
    point.set_timestamp(0.5);
    curve.add_point(point);
    ASSERT_EQ(notes.use_note(kept).use_evt_track_param(param_id).set_curve(curve), Err_OK);
    ASSERT_EQ(notes.use_note(kept).remove_evt_track_param(param_id), Err_OK);

    std::int32_t gone = -1;
    ASSERT_EQ(notes.add_note(gone, 1.0, 1.0), Err_OK);
    ASSERT_EQ(notes.use_note(gone).set_basic_events(2.0, 1.0, 0.5), Err_OK);
    ASSERT_EQ(notes.remove_note(gone), Err_OK);

    std::int32_t port_id = -1;
    ASSERT_EQ(t._client_x.add_param_port(port_id, kiv::smev::ParamScope_GLOBAL, 0), Err_OK);
    std::int32_t port_param = -1;
    ASSERT_EQ(t._client_x.use_param_port(port_id).add_evt_track_param(port_param, 0), Err_OK);
    ASSERT_EQ(t._client_x.use_param_port(port_id).use_evt_track_param(port_param).set_curve(curve), Err_OK);
    ASSERT_EQ(t._client_x.use_param_port(port_id).remove_evt_track_param(port_param), Err_OK);
    ASSERT_EQ(t._client_x.remove_param_port(port_id), Err_OK);

    // A track made in the note, then the note written again: the note's
    // working version is rolled back before the track's.
    std::int32_t later = -1;
    ASSERT_EQ(notes.use_note(kept).add_evt_track_param(later, 1), Err_OK);
    ASSERT_EQ(notes.use_note(kept).use_evt_track_param(later).set_curve(curve), Err_OK);
    ASSERT_EQ(notes.use_note(kept).set_basic_events(0.0, 1.0, 0.5), Err_OK);

    ASSERT_EQ(t._client_x.end_transaction(commit_flag), Err_OK);
    EXPECT_EQ(t.published_notes(t._x).get_nbr_notes(), 1);
    EXPECT_EQ(t.published(t._x).get_nbr_param_ports(), 0);
    EXPECT_EQ(notes.use_note(kept).get_nbr_evt_track_param(), commit_flag ? 1 : 0);
    EXPECT_DOUBLE_EQ(notes.use_note(kept).get_note_off_rel_ts(), commit_flag ? 0.5 : 1.0);
    t.expect_idle();
  }
}

} // namespace
