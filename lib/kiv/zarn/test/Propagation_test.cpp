#include "FrameRig.h"

#include "kiv/zarn/EventDispatcher.h"
#include "kiv/zarn/FrameTransform.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace kiv::zarn {
namespace {

using kiv::zarn::test::RecordingView;
using kiv::zarw::Margin;
using kiv::zarw::Point;
using kiv::zarw::Size;

using Log = std::vector<std::string>;

// Handles what its counter function registers and logs each call.
class LogDispatcher : public EventDispatcher {
public:
  LogDispatcher(Log &log, std::string name, std::function<void(EventTypeCounter &)> cnt,
                std::function<void(Event &)> act = {})
      : _log(log), _name(std::move(name)), _cnt(std::move(cnt)), _act(std::move(act)) {}

protected:
  void do_get_cnt(EventTypeCounter &counter) override { _cnt(counter); }
  void do_dispatch(Event &event) override {
    _log.push_back(_name + ":" + std::to_string(event._type) + "/" + std::to_string(event._pass));
    if (_act) {
      _act(event);
    }
  }

private:
  Log &_log;
  std::string _name;
  std::function<void(EventTypeCounter &)> _cnt;
  std::function<void(Event &)> _act;
};

class LogFrame : public Frame {
public:
  LogFrame(Log &log, const char *name) : Frame(name), _log(log) {}
  ~LogFrame() override { remove_from_parents(); }
  void propagate_children(Event &event) override {
    _log.push_back(std::string(get_debug_name()) + ".enter");
    Frame::propagate_children(event);
  }
  void mouse_entered(Event & /*event*/) override { _log.push_back(std::string(get_debug_name()) + ".entered"); }
  void mouse_exited(Event & /*event*/) override { _log.push_back(std::string(get_debug_name()) + ".exited"); }

private:
  Log &_log;
};

auto moves = [](EventTypeCounter &c) {
  c.add_mouse_moved(Event::Pass_SPATIAL, 0);
  c.add_mouse_moved(Event::Pass_SPATIAL, 1);
};
auto presses = [](EventTypeCounter &c) {
  c.add_mouse_button_state_changed(Event::Pass_SPATIAL, 1, 1);
  c.add_mouse_button_state_changed(Event::Pass_CRUMB, 1, 1);
};
auto customs = [](EventTypeCounter &c) { c.add_custom_sent(Event::Pass_SPATIAL); };

TEST(ZarnPropagation, ASubtreeWhoseCounterLacksTheEventIsNotEntered) {
  Log log;
  RecordingView view;
  LogFrame parent(log, "parent");
  LogFrame handler(log, "handler");
  LogFrame idle(log, "idle");
  view.root().insert_top(parent);
  parent.insert_top(handler);
  parent.insert_top(idle);
  LogDispatcher d(log, "d", customs);
  handler.add(d);
  view.event().reset();
  view.event()._type = Event::Type_CUSTOM_SENT;
  view.send(Event::Pass_SPATIAL);
  EXPECT_EQ(log, (Log{"parent.enter", "d:13/1", "handler.enter"}));
}

TEST(ZarnPropagation, TypesOutsideTheRangeSelectCounterZero) {
  Event e;
  e._pass = Event::Pass_SPATIAL;
  for (int type : {-1, 16, 99, -7}) {
    e._type = static_cast<Event::Type>(type);
    EXPECT_EQ(EventTypeCounter::index_of(e), 0) << type;
  }
  EventTypeCounter c;
  c.add_mouse_moved(Event::Pass_SPATIAL, 0);
  e._type = static_cast<Event::Type>(42);
  EXPECT_TRUE(c.does_support(e));
}

TEST(ZarnPropagation, TopBottomTheLastInsertedTopGetsASpatialEventFirstAndBlockingHidesItBelow) {
  Log log;
  RecordingView view;
  LogFrame below(log, "below");
  LogFrame above(log, "above");
  view.root().insert_top(below);
  view.root().insert_top(above);
  LogDispatcher d_below(log, "below", presses);
  bool block_flag = false;
  LogDispatcher d_above(log, "above", presses, [&](Event &e) {
    if (block_flag) {
      e.block();
    }
  });
  below.add(d_below);
  above.add(d_above);
  view.mouse(Event::Type_MOUSE_BUTTON_PRESSED, Point(5, 5), true, 1, 1);
  EXPECT_EQ(log, (Log{"above:1/1", "above.enter", "below:1/1", "below.enter", "above:1/2", "above.enter",
                      "below:1/2", "below.enter"}));
  log.clear();
  block_flag = true;
  view.mouse(Event::Type_MOUSE_BUTTON_PRESSED, Point(5, 5), true, 1, 1);
  EXPECT_EQ(log, (Log{"above:1/1"}));
  log.clear();
  view.event().reset();
  view.event()._type = Event::Type_MOUSE_BUTTON_PRESSED;
  view.event()._direction = Event::Direction_BOTTOM_TOP;
  view.send(Event::Pass_SPATIAL);
  EXPECT_EQ(log, (Log{"below:1/1", "below.enter", "above:1/1"}));
}

TEST(ZarnPropagation, AMarginUnderAScaledFrameWidensTheHitRectangleByViewPixels) {
  Log log;
  RecordingView view;
  FrameTransform scaled("scaled");
  scaled.set_scale(2, 2);
  scaled.set_relative_origin(Point(-1000, -1000));
  LogFrame target(log, "target");
  target.set_bounds(Size(10, 10));
  target.set_margin(Margin(4, 4, 4, 4));
  view.root().insert_top(scaled);
  scaled.insert_top(target);
  std::vector<Point> seen;
  LogDispatcher d(log, "d", presses, [&](Event &e) { seen.push_back(e._mouse._location); });
  target.add(d);
  struct Case {
    Point view_pos;
    bool hit;
  };
  // The rectangle is (-2, -2) to (12, 12) locally, (-4, -4) to (24, 24) in the view.
  for (const Case c : {Case{Point(-3, 5), true}, Case{Point(-5, 5), false}, Case{Point(23, 23), true},
                       Case{Point(24, 5), false}, Case{Point(5, 24), false}, Case{Point(5, -4), true}}) {
    seen.clear();
    view.event().reset();
    view.event()._type = Event::Type_MOUSE_BUTTON_PRESSED;
    view.event()._mouse._button_nbr = 1;
    view.event()._mouse._click_count = 1;
    view.event()._mouse._view_relative_location = c.view_pos;
    view.event()._mouse.invalidate();
    view.send(Event::Pass_SPATIAL);
    ASSERT_EQ(seen.size(), c.hit ? 1u : 0u) << c.view_pos._x << "," << c.view_pos._y;
    if (c.hit) {
      EXPECT_EQ(seen[0], Point(c.view_pos._x / 2, c.view_pos._y / 2));
    }
  }
}

TEST(ZarnPropagation, LeavingGivesOneExitAfterTheChildrenAndComingBackOneEntryBeforeTheDispatchers) {
  Log log;
  RecordingView view;
  LogFrame outer(log, "outer");
  LogFrame inner(log, "inner");
  outer.set_origin(Point(10, 10));
  outer.set_bounds(Size(50, 50));
  view.root().insert_top(outer);
  outer.insert_top(inner);
  LogDispatcher d_outer(log, "do", moves);
  LogDispatcher d_inner(log, "di", moves);
  outer.add(d_outer);
  inner.add(d_inner);

  view.mouse(Event::Type_MOUSE_MOVED, Point(20, 20));
  // The crumb pass is not entered: nothing handles crumb moves.
  EXPECT_EQ(log, (Log{"outer.entered", "do:0/1", "outer.enter", "inner.entered", "di:0/1", "inner.enter"}));
  log.clear();
  view.mouse(Event::Type_MOUSE_MOVED, Point(30, 30));
  EXPECT_EQ(log, (Log{"do:0/1", "outer.enter", "di:0/1", "inner.enter"}));
  log.clear();
  view.mouse(Event::Type_MOUSE_MOVED, Point(100, 100));
  EXPECT_EQ(log, (Log{"outer.enter", "inner.enter", "inner.exited", "outer.exited"}));
  EXPECT_EQ(outer.get_mouse_in_cnt(), 0u);
  log.clear();
  view.mouse(Event::Type_MOUSE_MOVED, Point(101, 100));
  EXPECT_EQ(log, (Log{"outer.enter", "inner.enter"}));
  log.clear();
  view.mouse(Event::Type_MOUSE_MOVED, Point(11, 11));
  EXPECT_EQ(log.front(), "outer.entered");
  EXPECT_EQ(outer.get_mouse_in_cnt(), 2u);
}

TEST(ZarnPropagation, TheCaptureHolderGetsMovesInTheFocusPassOutsideItsRectangle) {
  Log log;
  RecordingView view;
  LogFrame holder(log, "holder");
  holder.set_bounds(Size(10, 10));
  view.root().insert_top(holder);
  std::vector<Point> focus_seen;
  LogDispatcher d(log, "d",
                  [](EventTypeCounter &c) {
                    c.add_mouse_moved(Event::Pass_SPATIAL, 0);
                    c.add_mouse_moved(Event::Pass_SPATIAL, 1);
                    c.add_mouse_button_state_changed(Event::Pass_SPATIAL, 1, 1);
                  },
                  [&](Event &e) {
                    if (e._type == Event::Type_MOUSE_BUTTON_PRESSED) {
                      e.get_frame_path();
                      static_cast<Frame &>(*e.get_frame_path().back().first).acquire_mouse_capture();
                    } else if (e._pass == Event::Pass_FOCUS) {
                      focus_seen.push_back(e._mouse._location);
                    }
                  });
  holder.add(d);
  view.mouse(Event::Type_MOUSE_BUTTON_PRESSED, Point(5, 5), true, 1, 1);
  EXPECT_EQ(view.get_mouse_capture_frame_ptr(), &holder);
  log.clear();
  view.mouse(Event::Type_MOUSE_MOVED, Point(50, 70), true);
  EXPECT_EQ(focus_seen, std::vector<Point>{Point(50, 70)});
  // No enter or exit notices for the holder.
  for (const std::string &line : log) {
    EXPECT_EQ(line.find("exited"), std::string::npos) << line;
  }
}

TEST(ZarnPropagation, ABlockDispatcherAddedFirstStopsAllButUserInputLost) {
  Log log;
  RecordingView view;
  LogFrame blocker(log, "blocker");
  LogFrame child(log, "child");
  LogFrame sibling(log, "sibling");
  view.root().insert_top(sibling);
  view.root().insert_top(blocker);
  blocker.insert_top(child);
  EventDispatcherBlock block;
  auto all = [](EventTypeCounter &c) { c.add_all(); };
  LogDispatcher d_after(log, "after", all);
  LogDispatcher d_child(log, "child", all);
  LogDispatcher d_sibling(log, "sibling", all);
  blocker.add(block);
  blocker.add(d_after);
  child.add(d_child);
  sibling.add(d_sibling);
  for (Event::Type type : {Event::Type_KEY_PRESSED, Event::Type_MOUSE_WHEEL_MOVED, Event::Type_CUSTOM_SENT}) {
    log.clear();
    view.event().reset();
    view.event()._type = type;
    view.run_passes(false);
    EXPECT_EQ(log, Log{}) << type;
  }
  log.clear();
  view.event().reset();
  view.event()._type = Event::Type_USER_INPUT_LOST;
  view.send(Event::Pass_CRUMB);
  EXPECT_EQ(log, (Log{"after:11/2", "blocker.enter", "child:11/2", "child.enter", "sibling:11/2", "sibling.enter"}));
}

TEST(ZarnPropagation, SkipPassesEndsEveryWalkAfterTheFirstHandlingChild) {
  Log log;
  RecordingView view;
  LogFrame a(log, "a");
  LogFrame b(log, "b");
  LogFrame a_child(log, "a_child");
  view.root().insert_top(b);
  view.root().insert_top(a);
  a.insert_top(a_child);
  LogDispatcher d_a(log, "a", customs, [](Event &e) { e.skip_passes(); });
  LogDispatcher d_ac(log, "ac", customs);
  LogDispatcher d_b(log, "b", customs);
  a.add(d_a);
  a_child.add(d_ac);
  b.add(d_b);
  view.event().reset();
  view.event()._type = Event::Type_CUSTOM_SENT;
  view.run_passes(false);
  EXPECT_EQ(log, (Log{"a:13/1", "a.enter", "ac:13/1", "a_child.enter"}));
}

TEST(ZarnPropagation, HitRectanglesAreHalfOpenAndNoClipFramesSeeEverything) {
  Log log;
  RecordingView view;
  LogFrame boxed(log, "boxed");
  LogFrame open(log, "open");
  boxed.set_bounds(Size(10, 10));
  open.set_bounds(Size(10, 10));
  open.set_no_clip();
  view.root().insert_top(boxed);
  view.root().insert_top(open);
  LogDispatcher d_boxed(log, "boxed", presses);
  LogDispatcher d_open(log, "open", presses);
  boxed.add(d_boxed);
  open.add(d_open);
  for (const Point p : {Point(10, 5), Point(5, 10), Point(500, 500)}) {
    log.clear();
    view.event().reset();
    view.event()._type = Event::Type_MOUSE_BUTTON_PRESSED;
    view.event()._mouse._button_nbr = 1;
    view.event()._mouse._click_count = 1;
    view.event()._mouse._view_relative_location = p;
    view.event()._mouse.invalidate();
    view.send(Event::Pass_SPATIAL);
    EXPECT_EQ(log, (Log{"open:1/1", "open.enter"}));
  }
}

TEST(ZarnPropagation, CrumbMovesReachFramesOutsideTheMouse) {
  Log log;
  RecordingView view;
  LogFrame f(log, "f");
  f.set_bounds(Size(10, 10));
  view.root().insert_top(f);
  LogDispatcher d(log, "d", [](EventTypeCounter &c) { c.add_mouse_moved(Event::Pass_CRUMB, 0); });
  f.add(d);
  view.mouse(Event::Type_MOUSE_MOVED, Point(50, 50));
  EXPECT_EQ(log, (Log{"d:0/2", "f.enter"}));
}

TEST(ZarnPropagation, DebugEventsCollectTheOutlinesOfDebugFrames) {
  Log log;
  RecordingView view;
  FrameTransform scaled("scaled");
  scaled.set_scale(2, 2);
  scaled.set_origin(Point(100, 0));
  LogFrame f(log, "f");
  f.set_bounds(Size(10, 5));
  f.set_margin(Margin(2, 0, 0, 0));
  view.root().insert_top(scaled);
  scaled.insert_top(f);
  f.enable_debug();
  view.event().reset();
  view.event()._type = Event::Type_DEBUG;
  view.event()._debug_quad_arr.clear();
  view.event().block();
  view.send(Event::Pass_CRUMB);
  ASSERT_EQ(view.event()._debug_quad_arr.size(), 1u);
  const kiv::zarw::Quad &q = view.event()._debug_quad_arr[0];
  EXPECT_EQ(q[0], Point(98, 0));
  EXPECT_EQ(q[2], Point(120, 10));
}

// Shows its children three times, 20 units apart, each repetition clipped.
class Repeater : public Frame {
public:
  Repeater() : Frame("repeater") {}
  void propagate_children(Event &event) override {
    Event::MultiPropagationState state(event);
    for (int i = 0; i < 3; ++i) {
      state.prepare();
      Frame::PropagationClip clip(*this, kiv::zarw::Rect(0, 0, 10, 10));
      reset_children_propagation();
      Frame::propagate_children(event);
      if (event.is_blocked()) {
        break;
      }
      event.translate(20, 0);
    }
  }
};

TEST(ZarnPropagation, RepeatedPropagationGivesEachRepetitionItsOwnLoopNumber) {
  Log log;
  RecordingView view;
  Repeater repeater;
  LogFrame child(log, "child");
  child.set_bounds(Size(100, 100));
  view.root().insert_top(repeater);
  repeater.insert_top(child);
  std::vector<unsigned> loops;
  std::vector<Point> at;
  LogDispatcher d(log, "d", presses, [&](Event &e) {
    loops.push_back(e.get_frame_path().back().second);
    at.push_back(e._mouse._location);
  });
  child.add(d);
  // Only the third repetition holds the point inside its clip.
  view.event().reset();
  view.event()._type = Event::Type_MOUSE_BUTTON_PRESSED;
  view.event()._mouse._button_nbr = 1;
  view.event()._mouse._click_count = 1;
  view.event()._mouse._view_relative_location = Point(45, 5);
  view.event()._mouse.invalidate();
  view.event()._loop_nbr = 0;
  view.send(Event::Pass_SPATIAL);
  EXPECT_EQ(loops, std::vector<unsigned>{2});
  EXPECT_EQ(at, std::vector<Point>{Point(5, 5)});
  EXPECT_EQ(view.event().get_state_stack_size(), 1u);
}

TEST(ZarnPropagation, NanPositionsMissEveryClippedFrameWithoutATrap) {
  Log log;
  RecordingView view;
  LogFrame boxed(log, "boxed");
  boxed.set_bounds(Size(10, 10));
  view.root().insert_top(boxed);
  LogDispatcher d(log, "d", presses);
  boxed.add(d);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  view.mouse(Event::Type_MOUSE_BUTTON_PRESSED, Point(nan, 5), true, 1, 1);
  view.mouse(Event::Type_MOUSE_MOVED, Point(nan, nan), false);
  EXPECT_EQ(log, Log{});
  EXPECT_FALSE(boxed.is_mouse_in_bounds(view.event()));
}

TEST(ZarnPropagation, IsMouseInBoundsNeedsTheMouseInsideAndIgnoresTheMargin) {
  Log log;
  RecordingView view;
  LogFrame f(log, "f");
  f.set_bounds(Size(10, 10));
  f.set_margin(Margin(5, 5, 5, 5));
  view.root().insert_top(f);
  LogDispatcher d(log, "d", moves);
  f.add(d);
  view.mouse(Event::Type_MOUSE_MOVED, Point(12, 5));
  EXPECT_EQ(f.get_mouse_in_cnt(), 1u);
  EXPECT_FALSE(f.is_mouse_in_bounds(view.event()));
  view.mouse(Event::Type_MOUSE_MOVED, Point(8, 5));
  EXPECT_TRUE(f.is_mouse_in_bounds(view.event()));
}

} // namespace
} // namespace kiv::zarn
