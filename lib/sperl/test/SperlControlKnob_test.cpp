#include "sperl/Knob.h"
#include "sperl/MessagesDown.h"
#include "sperl/PotBehaviour.h"
#include "ControlTestKit.h"

#include "kiv/sys/TimerReliable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kiv::sys::TimerReliable;
using sperl::AlphaRGB;
using sperl::Coord2D;
using sperl::Rect;
using sperl::test::ControlWindow;
using sperl::test::MemBuffer;
using sperl::test::RecordingListener;
using sperl::test::SolidPicture;

// A 100 x 100 knob at (10, 20) in a window, with a recording listener.
class SperlControlKnob : public ::testing::Test {
protected:
  SperlControlKnob() {
    _knob.push_back_listener(&_listener);
    _window._group.push_back(_knob);
  }

  // Ticks the window's timers after advancing the held clock by dt.
  void tick(double dt) {
    _hold.advance(dt);
    _window.tick();
  }
  // Ticks until the knob's timer is gone, at most n times.
  void tick_until_idle(int n) {
    for (int i = 0; i < n && _knob.use_behaviour().get_timer_id() >= 0; ++i) {
      tick(0.03);
    }
  }

  sperl::test::MouseSettingsScope _mouse;
  TimerReliable::Hold _hold{100.0};
  ControlWindow _window;
  RecordingListener _listener;
  sperl::Knob _knob{Coord2D(10, 20), nullptr, 0.0, Coord2D(100, 100)};
};

TEST_F(SperlControlKnob, APressInTheMiddleDragsWithRelativeTrackingAndATimer) {
  sperl::test::press(_knob, 60, 40);
  EXPECT_EQ(_knob.use_behaviour().get_mode(), sperl::PotBehaviour::Mode_DRAGGING);
  ASSERT_EQ(_window._captures.size(), 1u);
  EXPECT_EQ(_window._captures[0], sperl::MouseCapture::TrackingType_RELATIVE);
  EXPECT_EQ(_window.get_mouse_capturer(), &_knob);
  EXPECT_GE(_knob.use_behaviour().get_timer_id(), 1);
  EXPECT_TRUE(_knob.is_activated());
}

TEST_F(SperlControlKnob, WithXyRateZeroVerticalMotionDoesNothingAnd200PixelsAcrossCoverTheRange) {
  sperl::test::press(_knob, 60, 40);
  for (int i = 0; i < 10; ++i) {
    sperl::test::move(_knob, 0, -10);
  }
  EXPECT_EQ(_knob.use_behaviour().get_target_val(), 0.0);
  EXPECT_EQ(_knob.get_val(), 0.0);

  sperl::test::release(_knob, 60, 40);
  sperl::test::press(_knob, 60, 40);
  for (int i = 0; i < 20; ++i) {
    sperl::test::move(_knob, 10, 0);
  }
  EXPECT_DOUBLE_EQ(_knob.use_behaviour().get_target_val(), 1.0);
  // The value glides there on the timer.
  tick(5.0);
  tick(0.03);
  EXPECT_EQ(_knob.get_val(), 1.0);
  for (const RecordingListener::Change &c : _listener._changes) {
    EXPECT_EQ(c._priority, 200);
  }
}

TEST_F(SperlControlKnob, ReleasingLeavesTheValueGlidingAtPriority50ThenTheTimerStops) {
  sperl::test::press(_knob, 60, 40);
  sperl::test::move(_knob, 100, 0);
  EXPECT_DOUBLE_EQ(_knob.use_behaviour().get_target_val(), 0.5);
  sperl::test::release(_knob, 60, 40);
  EXPECT_EQ(_window.get_mouse_capturer(), nullptr);
  EXPECT_EQ(_listener._released, std::vector<int>{200});
  ASSERT_GE(_knob.use_behaviour().get_timer_id(), 1);
  _listener._changes.clear();
  tick(0.03);
  ASSERT_FALSE(_listener._changes.empty());
  EXPECT_EQ(_listener._changes.back()._priority, 50);
  EXPECT_GT(_knob.get_val(), 0.0);
  EXPECT_LT(_knob.get_val(), 0.5);
  tick(10.0);
  tick_until_idle(10);
  EXPECT_EQ(_knob.get_val(), 0.5);
  EXPECT_EQ(_knob.use_behaviour().get_timer_id(), -1);
  EXPECT_EQ(_knob.use_behaviour().get_mode(), sperl::PotBehaviour::Mode_IDLE);
  EXPECT_FALSE(_window.has_timers_running());
}

TEST_F(SperlControlKnob, NotchesHoldTheTargetUntilAnotherIsThreeTimesCloser) {
  std::vector<double> notches{0, 0.5, 1};
  _knob.set_notch_list(notches);
  sperl::test::press(_knob, 60, 40);
  sperl::test::move(_knob, 100, 0);
  EXPECT_DOUBLE_EQ(_knob.use_behaviour().get_target_val(), 0.5);
  sperl::test::move(_knob, 20, 0);
  EXPECT_DOUBLE_EQ(_knob.use_behaviour().get_raw_target_val(), 0.6);
  EXPECT_DOUBLE_EQ(_knob.use_behaviour().get_target_val(), 0.5);
  sperl::test::move(_knob, 60, 0);
  EXPECT_DOUBLE_EQ(_knob.use_behaviour().get_raw_target_val(), 0.9);
  EXPECT_DOUBLE_EQ(_knob.use_behaviour().get_target_val(), 1.0);
}

TEST(SperlControlPot, NotchSnappingCases) {
  sperl::EmptyCtrl owner;
  sperl::PotBehaviour pot(owner);
  EXPECT_EQ(pot.find_nearest_notch(0.37, 0.2), 0.37) << "no list";
  std::vector<double> notches{0, 0.5, 1};
  pot.set_notch_list(notches);
  struct Case {
    double _val;
    double _current;
    double _expected;
  };
  for (const Case &c : std::vector<Case>{{0.6, 0.5, 0.5},
                                         {0.9, 0.5, 1.0},
                                         {0.25, 0.5, 0.5},
                                         {0.1, 0.5, 0.0},
                                         {1.7, 0.5, 1.0},
                                         {0.3, -1.0, 0.5},
                                         {0.25, 7.0, 0.0}}) {
    EXPECT_EQ(pot.find_nearest_notch(c._val, c._current), c._expected) << c._val << " from " << c._current;
  }
}

TEST(SperlControlPot, AfterSixteenPixelsOfVerticalTravelTheTargetFollowsTheRawOne) {
  sperl::test::MouseSettingsScope mouse;
  TimerReliable::Hold hold(5.0);
  ControlWindow window;
  sperl::EmptyCtrl owner(Coord2D(0, 0), nullptr, 0.0, Coord2D(10, 10));
  window._group.push_back(owner);
  sperl::PotBehaviour pot(owner);
  std::vector<double> notches{0, 0.5, 1};
  pot.set_notch_list(notches);
  ASSERT_EQ(pot.start_dragging(0.5), 0);
  // Upwards, one to one with a range of 100 pixels.
  pot.drag_record_mouse_move(0, 10, 100, 1.0);
  EXPECT_DOUBLE_EQ(pot.get_target_val(), 0.5) << "within the notch zone";
  pot.drag_record_mouse_move(0, 10, 100, 1.0);
  EXPECT_DOUBLE_EQ(pot.get_raw_target_val(), 0.6) << "restarts from the target past 16 pixels";
  EXPECT_DOUBLE_EQ(pot.get_target_val(), 0.6);
  pot.drag_record_mouse_move(0, 3, 100, 1.0);
  EXPECT_DOUBLE_EQ(pot.get_target_val(), 0.63);
  pot.stop();
}

TEST(SperlControlPot, ARawTargetBeyondOneComesBackAsSoonAsTheMotionReverses) {
  sperl::EmptyCtrl owner;
  sperl::PotBehaviour pot(owner);
  pot.drag_set_target_val(0.9);
  pot.drag_move_target_val(0.5);
  EXPECT_DOUBLE_EQ(pot.get_raw_target_val(), 1.4);
  EXPECT_DOUBLE_EQ(pot.get_final_val(), 1.0);
  pot.drag_move_target_val(-0.1);
  EXPECT_DOUBLE_EQ(pot.get_raw_target_val(), 0.9);
  pot.drag_set_target_val(-0.5);
  pot.drag_move_target_val(0.2);
  EXPECT_DOUBLE_EQ(pot.get_raw_target_val(), 0.2);
}

TEST(SperlControlPot, AttractingTowardsATargetValueStopsThere) {
  sperl::test::MouseSettingsScope mouse;
  TimerReliable::Hold hold(5.0);
  ControlWindow window;
  sperl::EmptyCtrl owner(Coord2D(0, 0), nullptr, 0.0, Coord2D(10, 10));
  window._group.push_back(owner);
  sperl::PotBehaviour pot(owner);
  ASSERT_EQ(pot.start_attracting_with_target_val(0.2, 0.7), 0);
  EXPECT_EQ(window._captures.back(), sperl::MouseCapture::TrackingType_ABSOLUTE);
  pot.attract_set_uniform_mvt();
  EXPECT_TRUE(pot.is_attract_mvt_uniform());
  double val = 0.2;
  EXPECT_TRUE(pot.attract(val, 5.5, 0.5));
  EXPECT_DOUBLE_EQ(val, 0.45);
  EXPECT_TRUE(pot.attract(val, 6.5, 0.5));
  EXPECT_DOUBLE_EQ(val, 0.7);
  EXPECT_FALSE(pot.attract(val, 7.5, 0.5));
  EXPECT_DOUBLE_EQ(val, 0.7);
  pot.stop();
  EXPECT_EQ(window.get_mouse_capturer(), nullptr);
}

TEST_F(SperlControlKnob, APressInALowerCornerRunsTheValueTowardsThatSide) {
  _knob.set_val_auto(0.5, 100);
  // Lower left: towards 0 (the angle range is negative).
  sperl::test::press(_knob, 12, 118);
  EXPECT_EQ(_knob.use_behaviour().get_mode(), sperl::PotBehaviour::Mode_ATTRACTING);
  EXPECT_EQ(_window._captures.back(), sperl::MouseCapture::TrackingType_ABSOLUTE);
  tick(1.0);
  EXPECT_LT(_knob.get_val(), 0.5);
  sperl::test::release(_knob, 12, 118);
  tick_until_idle(1000);
  // Lower right: towards 1.
  const double low = _knob.get_val();
  sperl::test::press(_knob, 108, 118);
  EXPECT_EQ(_knob.use_behaviour().get_mode(), sperl::PotBehaviour::Mode_ATTRACTING);
  tick(1.0);
  EXPECT_GT(_knob.get_val(), low);
}

TEST_F(SperlControlKnob, ARefusedCaptureOrTimerLeavesTheKnobIdle) {
  _window._refuse_capture_flag = true;
  sperl::test::press(_knob, 60, 40);
  EXPECT_EQ(_knob.use_behaviour().get_mode(), sperl::PotBehaviour::Mode_IDLE);
  _window._refuse_capture_flag = false;
  _window._refuse_timer_flag = true;
  sperl::test::press(_knob, 60, 40);
  EXPECT_EQ(_knob.use_behaviour().get_mode(), sperl::PotBehaviour::Mode_IDLE);
  EXPECT_EQ(_window.get_mouse_capturer(), nullptr) << "the capture is given back";
  sperl::test::move(_knob, 100, 0);
  EXPECT_EQ(_knob.get_val(), 0.0);
}

TEST_F(SperlControlKnob, ARefusingListenerStopsTheGesture) {
  sperl::test::press(_knob, 60, 40);
  _listener._agree_flag = false;
  sperl::test::move(_knob, 100, 0);
  tick(0.03);
  EXPECT_EQ(_knob.use_behaviour().get_mode(), sperl::PotBehaviour::Mode_IDLE);
  EXPECT_EQ(_knob.get_val(), 0.0);
  EXPECT_EQ(_window.get_mouse_capturer(), nullptr);
}

TEST_F(SperlControlKnob, ADoubleClickRestoresTheNeutralValueAtPriorityOne) {
  _knob.set_neutral_val(0.3);
  _knob.set_val_auto(0.9, 100);
  auto dbl = sperl::test::click_at(60, 40, 1, 1);
  _knob.send_message(dbl);
  EXPECT_DOUBLE_EQ(_knob.get_val(), 0.3);
  ASSERT_FALSE(_listener._changes.empty());
  EXPECT_EQ(_listener._changes.back()._priority, 1);
}

TEST_F(SperlControlKnob, ADisabledKnobIgnoresPresses) {
  _knob.disable();
  sperl::test::press(_knob, 60, 40);
  EXPECT_EQ(_knob.use_behaviour().get_mode(), sperl::PotBehaviour::Mode_IDLE);
  EXPECT_TRUE(_window._captures.empty());
}

TEST_F(SperlControlKnob, HidingTheKnobEndsTheGesture) {
  sperl::test::press(_knob, 60, 40);
  sperl::ShowObject hide(Rect::whole_area(), false);
  _knob.send_message(hide);
  EXPECT_EQ(_knob.use_behaviour().get_mode(), sperl::PotBehaviour::Mode_IDLE);
  EXPECT_EQ(_window.get_mouse_capturer(), nullptr);
  EXPECT_FALSE(_window.has_timers_running());
}

TEST_F(SperlControlKnob, TheFrameShownFollowsTheValueAndTransparencyBelowOneStepDrawsNothing) {
  SolidPicture red(100, 100, AlphaRGB{0, 0, 255, 255});
  SolidPicture green(100, 100, AlphaRGB{0, 255, 0, 255});
  _knob.set_nbr_button_frames(2);
  _knob.set_button_pic(0, red._pic);
  _knob.set_button_pic(1, green._pic);
  // Start angle 0.625, range -0.75, 2 frames over a turn: 0 (at 0.625 turn)
  // shows frame 1, 1 (at -0.125 turn) frame 0.
  struct Case {
    double _val;
    AlphaRGB _expected;
  };
  for (const Case &c : std::vector<Case>{{0.0, AlphaRGB{0, 255, 0, 255}}, {1.0, AlphaRGB{0, 0, 255, 255}}}) {
    _knob.set_val_auto(c._val, 100);
    MemBuffer buf(128, 128, AlphaRGB{9, 9, 9, 9});
    sperl::Redraw redraw(Rect(0, 0, 128, 128), buf);
    _knob.send_message(redraw);
    EXPECT_TRUE(sperl::test::same(buf.at(50, 50), c._expected)) << c._val;
    EXPECT_TRUE(sperl::test::same(buf.at(5, 5), AlphaRGB{9, 9, 9, 9})) << "outside the knob";
  }
  // A frame count beyond the pictures given reads the last frame, not past it.
  _knob.set_nbr_button_frames(7);
  MemBuffer buf(128, 128, AlphaRGB{9, 9, 9, 9});
  sperl::Redraw redraw(Rect(0, 0, 128, 128), buf);
  _knob.send_message(redraw);
  _knob.set_transparency(0.003f);
  _knob.set_nbr_button_frames(2);
  MemBuffer faint(128, 128, AlphaRGB{9, 9, 9, 9});
  sperl::Redraw faint_redraw(Rect(0, 0, 128, 128), faint);
  _knob.send_message(faint_redraw);
  EXPECT_TRUE(sperl::test::same(faint.at(50, 50), AlphaRGB{9, 9, 9, 9}));
}

TEST_F(SperlControlKnob, TransparencyInvalidatesOnlyWhenItChanges) {
  _window._zones.clear();
  _knob.set_transparency(1.0f);
  EXPECT_TRUE(_window._zones.empty());
  _knob.set_transparency(0.5f);
  ASSERT_EQ(_window._zones.size(), 1u);
  EXPECT_EQ(_window._zones[0], Rect(10, 20, 110, 120));
}

} // namespace
