#include "kiv/zarn/base/FrameTracker.h"
#include "kiv/zarn/base/TrackerBase.h"
#include "kiv/zarn/test/ViewRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kiv::zarn {
namespace {

using kiv::zarw::Point;
using kiv::zarw::Size;
using test::Log;
using MouseDispatcher = EventDispatcherStandardMouse<class TrackFrame>;

std::string text(const Point &p) {
  return std::to_string(static_cast<int>(p._x)) + "," + std::to_string(static_cast<int>(p._y));
}

// Logs each step with the view location of the event behind it.
class RecTracker : public TrackerBase {
public:
  RecTracker(Frame &frame, Log &log) : TrackerBase(frame), _log(log) {}
  bool _accept_flag = true;

protected:
  bool do_start(Event &event) override {
    _log.push_back("start " + text(event._mouse._view_relative_location));
    return _accept_flag;
  }
  void do_track(Event &event) override { _log.push_back("track " + text(event._mouse._view_relative_location)); }
  void do_key_changed(Event & /*event*/) override { _log.push_back("key"); }
  void do_commit(Event &event) override {
    _log.push_back(std::string("commit") + (event.is_blocked() ? " blocked" : ""));
  }
  void do_revert() override { _log.push_back("revert"); }

private:
  Log &_log;
};

// Routes its events to a RecTracker the way an owner of a tracker does.
class TrackFrame : public Frame {
public:
  explicit TrackFrame(Log &log) : Frame("TrackFrame"), _dispatcher(*this), _tracker(*this, log) {
    _dispatcher._mouse.configure_gesture(MouseDispatcher::Button_LEFT, &TrackFrame::pressed, &TrackFrame::released,
                                         &TrackFrame::dragged);
    _dispatcher._mouse.configure_mouse_moved(&TrackFrame::dragged);
    _dispatcher._keyboard.configure_key(Event::Pass_CRUMB, &TrackFrame::key);
    _dispatcher._user_input.configure_lost(&TrackFrame::lost);
    add(_dispatcher);
  }
  ~TrackFrame() override { remove(_dispatcher); }
  void pressed(Event &event) { _tracker.start(event); }
  void released(Event &event) { _tracker.stop(event); }
  void dragged(Event &event) {
    if (_tracker.is_tracking()) {
      _tracker.track(event);
    }
  }
  void key(Event &event) { _tracker.key_changed(event); }
  void lost(Event &event) {
    _lost_blocked_flag = false;
    _tracker.stop(event);
    _lost_blocked_flag = event.is_blocked();
  }
  void mouse_target_lost(const Event & /*event*/) override { _tracker.mouse_target_lost(); }

  EventDispatcherStandard<TrackFrame> _dispatcher;
  RecTracker _tracker;
  bool _lost_blocked_flag = false;
};

// Counts the cursor requests that reach it (it lies under the others).
class CursorWatch : public Frame {
public:
  CursorWatch() : Frame("CursorWatch"), _dispatcher(*this) {
    _dispatcher._mouse.configure_cursor(&CursorWatch::cursor);
    add(_dispatcher);
  }
  ~CursorWatch() override { remove(_dispatcher); }
  void cursor(Event & /*event*/) { ++_cnt; }
  EventDispatcherStandard<CursorWatch> _dispatcher;
  int _cnt = 0;
};

// A real view, a cursor watch over all of it and a frame above it.
class TrackerRig : public ::testing::Test {
protected:
  // Derived fixtures call it first thing: their frames go before the rig's.
  void unplace_all() {
    for (Frame *frame_ptr : _frame_ptr_arr) {
      frame_ptr->remove_from_parents();
    }
    _frame_ptr_arr.clear();
  }
  void place(Frame &frame) {
    _scope.view().use_root_frame().insert_top(frame);
    _frame_ptr_arr.push_back(&frame);
  }
  View &view() { return _scope.view(); }
  void move(float x, float y) { view().mouse_moved(Point(x, y), Point::_zero); }
  void deliver() {
    for (int i = 0; i < 4; ++i) {
      kiv::task::RunLoopGui::use_instance().req_process();
    }
  }
  Log take() {
    Log log;
    log.swap(_log);
    return log;
  }
  // How many cursor updates a stop posted, once the view ran them.
  int posted_cursor_updates() {
    const int before = _watch._cnt;
    deliver();
    return _watch._cnt - before;
  }

  test::ViewScope _scope;
  Log _log;
  CursorWatch _watch;
  std::vector<Frame *> _frame_ptr_arr;
};

class ZarnTracker : public TrackerRig {
protected:
  ZarnTracker() {
    place(_watch);
    _frame.set_bounds(Size(100, 100));
    place(_frame);
    move(40, 40);
    deliver();
  }
  ~ZarnTracker() override { unplace_all(); }
  TrackFrame _frame{_log};
};

TEST_F(ZarnTracker, AntiBadMoveIgnoresADiamondOfThreePixelsAndTracksBeyondIt) {
  _frame._tracker.enable_anti_bad_move(true);
  view().mouse_button_pressed(1, 1);
  EXPECT_EQ(view().get_mouse_capture_frame_ptr(), &_frame);
  move(42, 41);
  EXPECT_EQ(_frame._tracker.get_state(), TrackerBase::State_BEGIN_TRACKING);
  move(42, 42);
  EXPECT_EQ(_frame._tracker.get_state(), TrackerBase::State_TRACKING);
  move(41, 40);
  EXPECT_EQ(take(), (Log{"start 40,40", "track 42,42", "track 41,40"}));
}

TEST_F(ZarnTracker, AntiBadMoveTracksAOnePixelDragOneSecondAfterThePress) {
  _frame._tracker.enable_anti_bad_move(true);
  view().mouse_button_pressed(1, 1);
  _scope.hold().advance(0.5);
  move(41, 40);
  _scope.hold().advance(0.5);
  move(40, 41);
  EXPECT_EQ(take(), (Log{"start 40,40", "track 40,41"}));
}

TEST_F(ZarnTracker, AReleaseWithoutATrackingStepCommitsWithoutTrack) {
  _frame._tracker.enable_anti_bad_move(true);
  view().mouse_button_pressed(1, 1);
  move(41, 41);
  view().mouse_button_released(1);
  EXPECT_EQ(take(), (Log{"start 40,40", "commit"}));
  EXPECT_EQ(_frame._tracker.get_state(), TrackerBase::State_VOID);
  EXPECT_EQ(view().get_mouse_capture_frame_ptr(), nullptr);
  EXPECT_EQ(posted_cursor_updates(), 1);
}

TEST_F(ZarnTracker, LosingInputWhileTrackingRevertsGivesTheCaptureBackAndLeavesTheEventUnblocked) {
  view().mouse_button_pressed(1, 1);
  move(50, 50);
  ASSERT_EQ(_frame._tracker.get_state(), TrackerBase::State_TRACKING);
  view().user_input_lost();
  EXPECT_EQ(take(), (Log{"start 40,40", "track 50,50", "revert"}));
  EXPECT_FALSE(_frame._lost_blocked_flag);
  EXPECT_EQ(view().get_mouse_capture_frame_ptr(), nullptr);
  EXPECT_EQ(_frame._tracker.get_state(), TrackerBase::State_VOID);
  EXPECT_EQ(posted_cursor_updates(), 1);
}

TEST_F(ZarnTracker, StopRevertRevertsOnceAndLaterStopsDoNothing) {
  view().mouse_button_pressed(1, 1);
  move(50, 50);
  _frame._tracker.stop_revert();
  EXPECT_EQ(view().get_mouse_capture_frame_ptr(), nullptr);
  EXPECT_EQ(posted_cursor_updates(), 1);
  // The release comes to the frame spatially now; nothing is running.
  view().mouse_button_released(1);
  _frame._tracker.stop_revert();
  _frame._tracker.mouse_target_lost();
  EXPECT_EQ(take(), (Log{"start 40,40", "track 50,50", "revert"}));
  EXPECT_EQ(posted_cursor_updates(), 0);
}

TEST_F(ZarnTracker, CallsOutsideADragDoNothing) {
  move(50, 50);
  view().mouse_button_released(1);
  view().user_input_lost();
  _frame._tracker.stop_revert();
  _frame._tracker.mouse_target_lost();
  EXPECT_EQ(take(), Log{});
  EXPECT_EQ(_frame._tracker.get_state(), TrackerBase::State_VOID);
}

TEST_F(ZarnTracker, AKeyChangeRightAfterThePressStartsTrackingAtOnce) {
  _frame._tracker.enable_anti_bad_move(true);
  view().mouse_button_pressed(1, 1);
  EXPECT_FALSE(view().key_pressed(Key::Shift));
  EXPECT_EQ(_frame._tracker.get_state(), TrackerBase::State_TRACKING);
  EXPECT_EQ(take(), (Log{"start 40,40", "key", "track 40,40"}));
}

TEST_F(ZarnTracker, LosingTheMouseTargetRevertsWithoutGivingTheCaptureBack) {
  view().mouse_button_pressed(1, 1);
  move(45, 45);
  // Another frame takes the capture away.
  Frame thief("thief");
  view().use_root_frame().insert_bottom(thief);
  thief.acquire_mouse_capture();
  thief.remove_from_parents();
  EXPECT_EQ(take(), (Log{"start 40,40", "track 45,45", "revert"}));
  EXPECT_EQ(_frame._tracker.get_state(), TrackerBase::State_VOID);
  EXPECT_EQ(posted_cursor_updates(), 1);
}

TEST_F(ZarnTracker, ARefusedStartTakesNoCaptureAndLeavesThePressToOthers) {
  _frame._tracker._accept_flag = false;
  view().mouse_button_pressed(1, 1);
  EXPECT_EQ(view().get_mouse_capture_frame_ptr(), nullptr);
  EXPECT_FALSE(_frame._tracker.is_tracking());
  move(60, 60);
  view().mouse_button_released(1);
  EXPECT_EQ(take(), (Log{"start 40,40"}));
}

// ---- FrameTracker ----

struct DragLog {
  void on_drag(FrameTracker::Event &event) {
    static const char *const names[] = {"START", "TRACK", "COMMIT", "REVERT"};
    _log.push_back(std::string(names[event._type]) + " " + text(event._start_location) + " " +
                   text(event._previous_location) + " " + text(event._location) +
                   (event._event_ptr == nullptr ? " null" : ""));
    if (event._type == FrameTracker::Event::Type_START && _refuse_flag) {
      event._ok_flag = false;
    }
  }
  Log _log;
  bool _refuse_flag = false;
};

// A tracker frame at (20, 10) of the view, 50 × 50.
class ZarnFrameTracker : public TrackerRig {
protected:
  ZarnFrameTracker() {
    place(_watch);
    _frame.set_origin(Point(20, 10));
    _frame.set_bounds(Size(50, 50));
    _frame.bind<DragLog, &DragLog::on_drag>(_drag);
    place(_frame);
    move(30, 30);
    deliver();
  }
  ~ZarnFrameTracker() override { unplace_all(); }
  FrameTracker _frame;
  DragLog _drag;
};

TEST_F(ZarnFrameTracker, AClickWithoutMotionSignalsStartThenCommitWithAllLocationsEqual) {
  view().mouse_button_pressed(1, 1);
  view().mouse_button_released(1);
  EXPECT_EQ(_drag._log, (Log{"START 10,20 10,20 10,20", "COMMIT 10,20 10,20 10,20"}));
}

TEST_F(ZarnFrameTracker, ADragReportsItsLocationsInFrameCoordinatesAndLeavesTheFrame) {
  view().mouse_button_pressed(1, 1);
  move(35, 32);
  move(90, 95); // outside the frame: the capture still brings it
  view().mouse_button_released(1);
  EXPECT_EQ(_drag._log, (Log{"START 10,20 10,20 10,20", "TRACK 10,20 10,20 15,22", "TRACK 10,20 15,22 70,85",
                             "COMMIT 10,20 15,22 70,85"}));
}

TEST_F(ZarnFrameTracker, ARefusedStartLeavesNoCaptureAndItsDragsAndReleaseDoNothing) {
  _drag._refuse_flag = true;
  view().mouse_button_pressed(1, 1);
  EXPECT_EQ(view().get_mouse_capture_frame_ptr(), nullptr);
  move(35, 35);
  view().mouse_button_released(1);
  EXPECT_EQ(_drag._log, (Log{"START 10,20 10,20 10,20"}));
}

TEST_F(ZarnFrameTracker, ADoubleClickRunsTwoDrags) {
  view().mouse_button_pressed(1, 1);
  view().mouse_button_released(1);
  view().mouse_button_pressed(1, 2);
  move(31, 30);
  view().mouse_button_released(1);
  EXPECT_EQ(_drag._log, (Log{"START 10,20 10,20 10,20", "COMMIT 10,20 10,20 10,20", "START 10,20 10,20 10,20",
                             "TRACK 10,20 10,20 11,20", "COMMIT 10,20 10,20 11,20"}));
}

TEST_F(ZarnFrameTracker, LosingInputSignalsARevertWithoutEvent) {
  view().mouse_button_pressed(1, 1);
  move(32, 30);
  view().user_input_lost();
  EXPECT_EQ(_drag._log, (Log{"START 10,20 10,20 10,20", "TRACK 10,20 10,20 12,20", "REVERT 10,20 10,20 12,20 null"}));
  EXPECT_EQ(view().get_mouse_capture_frame_ptr(), nullptr);
  EXPECT_EQ(posted_cursor_updates(), 1);
}

TEST_F(ZarnFrameTracker, WithoutADelegateTheDragRunsSilently) {
  FrameTracker silent;
  silent.set_bounds(Size(100, 100));
  view().use_root_frame().insert_top(silent);
  view().mouse_button_pressed(1, 1);
  EXPECT_EQ(view().get_mouse_capture_frame_ptr(), &silent);
  view().mouse_button_released(1);
  EXPECT_EQ(view().get_mouse_capture_frame_ptr(), nullptr);
  EXPECT_EQ(_drag._log, Log{});
  silent.remove_from_parents();
}

} // namespace
} // namespace kiv::zarn
