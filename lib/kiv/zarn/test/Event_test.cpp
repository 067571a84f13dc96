#include "FrameRig.h"

#include "kiv/zarn/Event.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kiv::zarn {
namespace {

using kiv::zarw::Point;
using kiv::zarw::Size;

TEST(ZarnEvent, APositionReadInATranslatedFrameIsTheViewsMinusTheTranslation) {
  Event e;
  e._mouse._view_relative_location = Point(100, 50);
  e._mouse._view_relative_click_location = Point(40, 30);
  e._mouse.invalidate();
  e.save();
  e.translate(10, 20);
  EXPECT_EQ(e._mouse._location, Point(90, 30));
  EXPECT_EQ(static_cast<float>(e._mouse._location._x), 90.0f);
  EXPECT_EQ(e._mouse._click_location.get_y(), 10.0f);
  e.save();
  e.translate(5, 5);
  EXPECT_EQ(e._mouse._location, Point(85, 25));
  e.restore();
  EXPECT_EQ(e._mouse._location, Point(90, 30));
  e.restore();
  EXPECT_EQ(e._mouse._location, Point(100, 50));
}

TEST(ZarnEvent, DeltasIgnoreTranslationsButFollowScales) {
  Event e;
  e._mouse._view_relative_location_delta = Point(4, -6);
  e._mouse._view_relative_wheel_delta = Point(0, 3);
  e._mouse.invalidate();
  e.save();
  e.translate(10, 20);
  EXPECT_EQ(e._mouse._location_delta, Point(4, -6));
  EXPECT_EQ(e._mouse._wheel_delta, Point(0, 3));
  e.scale(2, 2);
  EXPECT_EQ(e._mouse._location_delta, Point(2, -3));
  EXPECT_EQ(e._mouse._wheel_delta, Point(0, 1.5f));
  e.restore();
}

TEST(ZarnEvent, BlockLeavesUserInputLostAndDebugUnblocked) {
  struct Case {
    Event::Type type;
    bool blocked;
  };
  for (const Case c : {Case{Event::Type_USER_INPUT_LOST, false}, Case{Event::Type_DEBUG, false},
                       Case{Event::Type_MOUSE_MOVED, true}, Case{Event::Type_KEY_PRESSED, true},
                       Case{Event::Type_CONDUCT_CHANGED, true}}) {
    Event e;
    e._type = c.type;
    e.block();
    EXPECT_EQ(e.is_blocked(), c.blocked) << c.type;
  }
}

TEST(ZarnEvent, PrepareGivesLoopNumbersInTurnAndTheOldOneAfter) {
  Event e;
  e._loop_nbr = 7;
  e._mouse_in_flag = false;
  {
    Event::MultiPropagationState state(e);
    for (unsigned i = 0; i < 3; ++i) {
      e._mouse_in_flag = true;
      state.prepare();
      EXPECT_EQ(e._loop_nbr, i);
      EXPECT_FALSE(e._mouse_in_flag);
    }
    e._mouse_in_flag = true;
  }
  EXPECT_EQ(e._loop_nbr, 7u);
  EXPECT_FALSE(e._mouse_in_flag);
}

TEST(ZarnEvent, APrefixOfTheTargetPathIsNotTheTarget) {
  Frame a("a");
  Frame b("b");
  Event e;
  e.push(a);
  e._target_frame_path = {{&a, 0}, {&b, 0}};
  EXPECT_FALSE(e.is_target_frame_path());
  e.push(b);
  EXPECT_TRUE(e.is_target_frame_path());
  e._target_frame_path.back().second = 1;
  EXPECT_FALSE(e.is_target_frame_path());
  EXPECT_EQ(e.pop(), 1u);
  EXPECT_EQ(e.pop(), 0u);
  EXPECT_EQ(e.pop(), 0u);
}

TEST(ZarnEvent, ResetKeepsTheLastLocationAsPreviousAndClearsTheWheel) {
  Event e;
  e._type = Event::Type_MOUSE_WHEEL_MOVED;
  e._pass = Event::Pass_SPATIAL;
  e._mouse._view_relative_location = Point(12, 13);
  e._mouse._view_relative_wheel_delta = Point(0, 2);
  e._mouse.invalidate();
  e._str = "x";
  e.block();
  e.skip_passes();
  e.reset();
  EXPECT_EQ(e._type, Event::Type_NONE);
  EXPECT_EQ(e._pass, Event::Pass_CRUMB);
  EXPECT_EQ(e._mouse._previous_location, Point(12, 13));
  EXPECT_EQ(e._mouse._wheel_delta, Point(0, 0));
  EXPECT_TRUE(e._str.empty());
  EXPECT_FALSE(e.is_blocked());
  EXPECT_FALSE(e.are_passes_skipped());
}

TEST(ZarnEvent, MarksConvertBetweenTheMarkedFrameAndTheCurrentOne) {
  Event e;
  // The marked frame sits at (100, 0); below it a child scaled by 2, and its
  // child at (10, 10).
  e.save();
  e.translate(100, 0);
  e.mark(typeid(Frame), 3);
  e.save();
  e.scale(2, 2);
  e.save();
  e.translate(10, 10);
  EXPECT_TRUE(e.has_mark(3));
  EXPECT_FALSE(e.has_mark(4));
  // (1, 1) here is (122, 22) in the view and (22, 22) in the marked frame.
  Point p(1, 1);
  e.convert_to_mark(p, 3);
  EXPECT_EQ(p, Point(22, 22));
  Point q(22, 22);
  e.convert_from_mark(q, 3);
  EXPECT_EQ(q, Point(1, 1));
  // An unknown id means the view's own coordinates.
  Point v(1, 1);
  e.convert_to_mark(v, 9);
  EXPECT_EQ(v, Point(122, 22));
  e.restore();
  e.restore();
  e.restore();
  EXPECT_FALSE(e.has_mark(3));
}

TEST(ZarnEvent, NanPositionsPassThroughWithoutATrap) {
  Event e;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  e._mouse._view_relative_location = Point(nan, 1);
  e._mouse._view_relative_location_delta = Point(nan, nan);
  e._mouse.invalidate();
  e.save();
  e.translate(3, 4);
  e.scale(2, 0);
  EXPECT_TRUE(std::isnan(e._mouse._location.get_x()));
  EXPECT_TRUE(std::isnan(e._mouse._location_delta.get_y()));
  e.restore();
}

TEST(ZarnEvent, IsSpatialDependsOnTypeAndPass) {
  Event e;
  e._type = Event::Type_KEY_PRESSED;
  e._pass = Event::Pass_SPATIAL;
  EXPECT_TRUE(e.is_spatial());
  e._pass = Event::Pass_CRUMB;
  EXPECT_FALSE(e.is_spatial());
  e._type = Event::Type_DATA_DROPPED;
  EXPECT_TRUE(e.is_spatial());
  e._type = Event::Type_USER_INPUT_LOST;
  EXPECT_FALSE(e.is_spatial());
}

} // namespace
} // namespace kiv::zarn
