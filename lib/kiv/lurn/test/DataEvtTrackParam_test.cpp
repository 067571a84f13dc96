#include "NoteTestDoc.h"
#include "PatTestDoc.h"

#include "kiv/lurn/Err.h"
#include "kiv/lurn/ParamPoint.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace kiv::lurn;
using namespace kiv::lurn::test;
using kiv::smev::ParamScope_DATA_IN;
using kiv::smev::ParamScope_DATA_OUT;
using kiv::smev::ParamScope_GLOBAL;

// Points (timestamp, type); values do not matter here.
ParamCurve make_curve(const std::vector<std::pair<double, ParamPoint::Type>> &points) {
  ParamCurve curve;
  for (const auto &[ts, type] : points) {
    ParamPoint point;
    point.set_timestamp(ts);
    point.set_val(0.5);
    point.set_type(type);
    curve.add_point(point);
  }
  return curve;
}

constexpr ParamPoint::Type BRK = ParamPoint::Type_BREAK;
constexpr ParamPoint::Type RAMP = ParamPoint::Type_CURVE;

TEST(DataEvtTrackParam, ANoteTakesEachPerNoteParameterOfItsPlugInOnce) {
  kiv::test::LogCapture log;
  NoteTestDoc t;
  const std::int32_t n1 = t.add_note(0.0, 2.0);
  EvtNoteInterface &note = t._client.use_note(n1);
  std::int32_t id = 5;
  EXPECT_EQ(note.add_evt_track_param(id, 3), Err_INDEX_OUT_OF_RANGE);
  EXPECT_TRUE(log.contains("do_add_evt_track_param(): invalid index 3."));
  EXPECT_EQ(id, -1);
  EXPECT_EQ(note.add_evt_track_param(id, -1), Err_INDEX_OUT_OF_RANGE);
  ASSERT_EQ(note.add_evt_track_param(id, 2), Err_OK);
  EXPECT_EQ(t.published_msgs().back(), "add_param " + std::to_string(t.id(t._p1)) + " " + std::to_string(t.id(t._a)) +
                                           " 5 " + std::to_string(n1) + " 2");
  std::int32_t dup = 5;
  EXPECT_EQ(note.add_evt_track_param(dup, 2), Err_PARAM_ALREADY_EXISTS);
  EXPECT_TRUE(log.contains("do_add_evt_track_param(): Parameter 2 already exists."));
  EXPECT_EQ(t.published_note(n1).get_nbr_evt_track_param(), 1);
  EXPECT_EQ(note.use_evt_track_param(id).get_param_index(), 2);
  EXPECT_TRUE(note.use_evt_track_param(id).get_curve().get_nbr_points() == 0);
  t.expect_pat_idle();
}

TEST(DataEvtTrackParam, APortOfAScopeWithoutParametersTakesNone) {
  PatTestDoc t;
  std::int32_t port_id = -1;
  ASSERT_EQ(t._client_x.add_param_port(port_id, ParamScope_DATA_OUT, 0), Err_OK);
  std::int32_t id = -1;
  for (const int index : {0, 1, 7}) {
    EXPECT_EQ(t._client_x.use_param_port(port_id).add_evt_track_param(id, index), Err_INDEX_OUT_OF_RANGE);
  }
  EXPECT_EQ(t._client_x.use_param_port(port_id).get_nbr_evt_track_param(), 0);
}

TEST(DataEvtTrackParam, ANotesCurveLiesWithinTheNote) {
  kiv::test::LogCapture log;
  NoteTestDoc t;
  const std::int32_t n1 = t.add_note(0.0, 2.0);
  std::int32_t id = -1;
  ASSERT_EQ(t._client.use_note(n1).add_evt_track_param(id, 0), Err_OK);
  EvtTrackParamInterface &track = t._client.use_note(n1).use_evt_track_param(id);
  EXPECT_EQ(track.set_curve(ParamCurve()), Err_OK);
  ASSERT_EQ(track.set_curve(make_curve({{0.0, RAMP}, {2.0, BRK}})), Err_OK);
  EXPECT_EQ(t.published_msgs().back(), "update_param " + std::to_string(t.id(t._p1)) + " " +
                                           std::to_string(t.id(t._a)) + " 5 " + std::to_string(n1) + " 0");
  EXPECT_EQ(track.set_curve(make_curve({{0.0, BRK}, {2.5, BRK}})), Err_CURVE_OUT_OF_NOTE);
  EXPECT_TRUE(log.contains("set_curve(): Point after the note (scope: 5, index: 0, pos: 2.5, duration: 2)."));
  EXPECT_EQ(track.set_curve(make_curve({{-0.1, BRK}, {1.0, BRK}})), Err_CURVE_OUT_OF_NOTE);
  EXPECT_TRUE(log.contains("set_curve(): Point before the note (scope: 5, index: 0, pos: -0.1)."));
  EXPECT_EQ(track.set_curve(make_curve({{0.0, BRK}, {1.0, RAMP}})), Err_CURVE_END_NOT_A_BREAK_POINT);
  EXPECT_TRUE(log.contains("set_curve(): The last point is not a break point (scope: 5, index: 0)."));
  EXPECT_EQ(track.get_curve(), make_curve({{0.0, RAMP}, {2.0, BRK}}));
  // The note cannot become shorter than its curve now.
  EXPECT_EQ(t._client.use_note(n1).set_basic_events(0.0, 1.5, 1.0), Err_CURVE_OUT_OF_NOTE);
  t.expect_pat_idle();
}

TEST(DataEvtTrackParam, ATimeDiscreteParameterTakesNoRamp) {
  kiv::test::LogCapture log;
  NoteTestDoc t;
  const std::int32_t n1 = t.add_note(0.0, 2.0);
  std::int32_t id = -1;
  ASSERT_EQ(t._client.use_note(n1).add_evt_track_param(id, 1), Err_OK);
  EvtTrackParamInterface &track = t._client.use_note(n1).use_evt_track_param(id);
  EXPECT_EQ(track.set_curve(make_curve({{0.0, RAMP}, {1.0, BRK}})), Err_RAMPS_WITH_TIME_DISCRETE_PARAM);
  EXPECT_TRUE(log.contains("set_curve(): Ramp on a discrete parameter (scope: 5, index: 1)."));
  EXPECT_EQ(track.set_curve(make_curve({{0.0, BRK}, {1.0, BRK}})), Err_OK);
  EXPECT_EQ(track.get_curve().get_nbr_points(), 2);
}

TEST(DataEvtTrackParam, APortsCurveMayReachABeatBeyondThePattern) {
  kiv::test::LogCapture log;
  PatTestDoc t;
  ASSERT_EQ(t._client_x.set_duration(4.0), Err_OK);
  std::int32_t port_id = -1;
  ASSERT_EQ(t._client_x.add_param_port(port_id, ParamScope_DATA_IN, 6), Err_OK);
  std::int32_t id = -1;
  ASSERT_EQ(t._client_x.use_param_port(port_id).add_evt_track_param(id, 7), Err_OK);
  EvtTrackParamInterface &track = t._client_x.use_param_port(port_id).use_evt_track_param(id);
  ASSERT_EQ(track.set_curve(make_curve({{-1.0, RAMP}, {5.0, BRK}})), Err_OK);
  EXPECT_EQ(t.published_msgs().back(), "update_param " + std::to_string(t.id(t._p1)) + " " +
                                           std::to_string(t.id(t._x)) + " 3 6 7");
  EXPECT_EQ(track.set_curve(make_curve({{-1.5, BRK}, {5.5, BRK}})), Err_CURVE_OUT_OF_PATTERN);
  // Both ends are named.
  EXPECT_TRUE(log.contains("set_curve(): Point before the pattern margin (scope: 3, index: 7, pos: -1.5)."));
  EXPECT_TRUE(log.contains("set_curve(): Point after the pattern margin (scope: 3, index: 7, pos: 5.5, duration: 4)."));
  EXPECT_EQ(track.get_curve(), make_curve({{-1.0, RAMP}, {5.0, BRK}}));
  EXPECT_EQ(t._client_x.set_duration(3.5), Err_CURVE_OUT_OF_PATTERN);
  t.expect_idle();
}

TEST(DataEvtTrackParam, CurvesWaitForThePatternTransactionAndRollBackWithIt) {
  kiv::test::LogCapture log;
  PatTestDoc t;
  std::int32_t port_id = -1;
  ASSERT_EQ(t._client_x.add_param_port(port_id, ParamScope_GLOBAL, 0), Err_OK);
  PortInterface &port = t._client_x.use_param_port(port_id);
  std::int32_t id = -1;
  ASSERT_EQ(port.add_evt_track_param(id, 0), Err_OK);
  const ParamCurve old_curve = make_curve({{0.0, BRK}});
  ASSERT_EQ(port.use_evt_track_param(id).set_curve(old_curve), Err_OK);

  // Through the client during another pattern's transaction.
  ASSERT_EQ(t._client_y.beg_transaction(), Err_OK);
  EXPECT_EQ(port.use_evt_track_param(id).set_curve(make_curve({{0.5, BRK}})), Err_WRONG_PATTERN);
  EXPECT_TRUE(log.contains("check_transaction(): Transaction started on another pattern."));
  ASSERT_EQ(t._client_y.end_transaction(true), Err_OK);
  EXPECT_EQ(port.use_evt_track_param(id).get_curve(), old_curve);

  ASSERT_EQ(t._client_x.beg_transaction(), Err_OK);
  ASSERT_EQ(port.use_evt_track_param(id).set_curve(make_curve({{0.5, BRK}})), Err_OK);
  std::int32_t id2 = -1;
  ASSERT_EQ(port.add_evt_track_param(id2, 1), Err_OK);
  EXPECT_EQ(port.get_nbr_evt_track_param(), 2);
  EXPECT_EQ(port.use_evt_track_param(id2).get_param_index(), 1);
  ASSERT_EQ(t._client_x.end_transaction(false), Err_OK);
  EXPECT_EQ(port.get_nbr_evt_track_param(), 1);
  EXPECT_THROW(port.use_evt_track_param(id2), std::runtime_error);
  EXPECT_EQ(port.use_evt_track_param(id).get_curve(), old_curve);
  t.expect_idle();
}

} // namespace
