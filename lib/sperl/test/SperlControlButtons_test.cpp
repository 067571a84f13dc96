#include "sperl/FlipFlop.h"
#include "sperl/MessagesDown.h"
#include "sperl/PushButton.h"
#include "sperl/Switch.h"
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

const AlphaRGB RED{0, 0, 255, 255};
const AlphaRGB GREEN{0, 255, 0, 255};

// The colour at (5, 5) after a redraw of the control's first tile.
AlphaRGB colour_of(sperl::ControlInterface &ctrl) {
  MemBuffer buf(16, 16, AlphaRGB{9, 9, 9, 9});
  sperl::Redraw redraw(Rect(0, 0, 16, 16), buf);
  ctrl.send_message(redraw);
  return buf.at(5, 5);
}

class SperlControlButtons : public ::testing::Test {
protected:
  void tick(double dt) {
    _hold.advance(dt);
    _window.tick();
  }

  TimerReliable::Hold _hold{20.0};
  ControlWindow _window;
  RecordingListener _listener;
  SolidPicture _red{16, 16, RED};
  SolidPicture _green{16, 16, GREEN};
};

TEST_F(SperlControlButtons, APushButtonReportingOnReleaseReportsOnceOnRelease) {
  sperl::PushButton button(Coord2D(0, 0), &_listener, 0.0, Coord2D(16, 16));
  _window._group.push_back(button);
  button.set_event_on_press(false);
  auto press = sperl::test::click_at(5, 5);
  EXPECT_EQ(button.send_message(press), 0);
  EXPECT_TRUE(_listener._events.empty());
  auto release = sperl::test::click_at(5, 5, 0);
  EXPECT_EQ(button.send_message(release), 1);
  ASSERT_EQ(_listener._events.size(), 1u);
  EXPECT_EQ(_listener._events[0]._code, 0);
  EXPECT_EQ(_listener._events[0]._data_ptr, &release);
}

TEST_F(SperlControlButtons, APushButtonWithoutTransitionReportsWithoutATimer) {
  sperl::PushButton button(Coord2D(0, 0), &_listener, 0.0, Coord2D(16, 16));
  _window._group.push_back(button);
  button.set_transition_time(0);
  sperl::test::press(button, 5, 5);
  EXPECT_EQ(_listener.codes(), std::vector<long>{0});
  EXPECT_EQ(_window._nbr_set_timer, 0);
  EXPECT_EQ(button.get_anim_pos(), 0.0);
  button.disable();
  sperl::test::press(button, 5, 5);
  EXPECT_EQ(_listener._events.size(), 1u) << "disabled";
}

TEST_F(SperlControlButtons, TheTwoFramePressAnimationShowsThePressedFrameForTheFirstHalf) {
  sperl::PushButton button(Coord2D(0, 0), &_listener, 0.0, Coord2D(16, 16));
  _window._group.push_back(button);
  button.set_button_pic(0, _red._pic);
  button.set_button_pic(1, _green._pic);
  EXPECT_TRUE(sperl::test::same(colour_of(button), RED));
  sperl::test::press(button, 5, 5);
  ASSERT_GE(button.get_timer_id(), 1);
  struct Step {
    double _dt;
    AlphaRGB _expected;
  };
  for (const Step &s : std::vector<Step>{{0.0, GREEN}, {0.03, GREEN}, {0.03, RED}, {0.03, RED}}) {
    tick(s._dt == 0.0 ? 0.003 : s._dt);
    EXPECT_TRUE(sperl::test::same(colour_of(button), s._expected)) << button.get_anim_pos();
  }
  tick(0.03);
  EXPECT_EQ(button.get_timer_id(), -1);
  EXPECT_EQ(button.get_anim_pos(), 0.0);
  EXPECT_FALSE(_window.has_timers_running());
}

TEST_F(SperlControlButtons, ADisabledPushButtonDrawsItsFrameWithTheDisabledTransparency) {
  sperl::PushButton button(Coord2D(0, 0), &_listener, 0.0, Coord2D(16, 16));
  _window._group.push_back(button);
  button.set_button_pic(0, _green._pic);
  button.set_disabled_transparency(0.5f);
  button.disable();
  const AlphaRGB c = colour_of(button);
  EXPECT_NEAR(c._g, 132, 2);
}

TEST_F(SperlControlButtons, AFlipFlopTogglesTheRoundedValue) {
  struct Case {
    double _from;
    double _to;
  };
  for (const Case &c : std::vector<Case>{{0.4, 1.0}, {0.5, 0.0}, {0.0, 1.0}, {1.0, 0.0}}) {
    sperl::FlipFlop flip(Coord2D(0, 0), nullptr, c._from, Coord2D(16, 16));
    _window._group.push_back(flip);
    sperl::test::press(flip, 5, 5);
    EXPECT_EQ(flip.get_val(), c._to) << c._from;
    EXPECT_EQ(flip.get_display_pos(), c._to);
    _window._group.erase(flip);
  }
}

TEST_F(SperlControlButtons, AFlipFlopShowsTheFrameOfItsStateAndIgnoresReleases) {
  sperl::FlipFlop flip(Coord2D(0, 0), &_listener, 0.0, Coord2D(16, 16));
  _window._group.push_back(flip);
  flip.set_button_pic(0, _red._pic);
  flip.set_button_pic(1, _green._pic);
  EXPECT_TRUE(sperl::test::same(colour_of(flip), RED));
  sperl::test::release(flip, 5, 5);
  EXPECT_EQ(flip.get_val(), 0.0);
  sperl::test::press(flip, 5, 5);
  ASSERT_EQ(_listener._changes.size(), 1u);
  EXPECT_EQ(_listener._changes[0]._priority, 200);
  EXPECT_TRUE(sperl::test::same(colour_of(flip), GREEN));
}

TEST_F(SperlControlButtons, AFlipFlopWithTheUndirectedFlagAnimatesAChangeFromOutside) {
  sperl::FlipFlop flip(Coord2D(0, 0), &_listener, 0.0, Coord2D(16, 16));
  _window._group.push_back(flip);
  flip.set_button_pic(0, _red._pic);
  flip.set_button_pic(1, _green._pic);
  flip.set_transition_time(0.1);
  flip.set_undirect_anim_flag(true);
  colour_of(flip);
  EXPECT_EQ(flip.get_timer_id(), -1);
  flip.set_val_auto(1.0, 100);
  colour_of(flip);
  ASSERT_GE(flip.get_timer_id(), 1);
  tick(0.03);
  EXPECT_GT(flip.get_display_pos(), 0.0);
  EXPECT_LT(flip.get_display_pos(), 1.0);
  tick(0.03);
  tick(0.03);
  tick(0.03);
  EXPECT_EQ(flip.get_timer_id(), -1);
  EXPECT_EQ(flip.get_display_pos(), 1.0);
  EXPECT_TRUE(sperl::test::same(colour_of(flip), GREEN));
}

class SperlControlSwitch : public SperlControlButtons {
protected:
  SperlControlSwitch() {
    // Positions at x 0..10, 20..30 and 25..35 (over the second).
    for (int i = 0; i < 3; ++i) {
      _pics[i]._pic.set_hot(Coord2D(-std::vector<int>{0, 20, 25}[static_cast<std::size_t>(i)], 0));
    }
    _switch.set_nbr_buttons(3);
    for (int i = 0; i < 3; ++i) {
      _switch.set_button_pic(i, _pics[i]._pic);
    }
    _window._group.push_back(_switch);
  }

  SolidPicture _pics[3]{{10, 10, RED}, {10, 10, GREEN}, {10, 10, AlphaRGB{255, 0, 0, 255}}};
  sperl::Switch _switch{Coord2D(0, 0), &_listener, 0.0, Coord2D(40, 10)};
};

TEST_F(SperlControlSwitch, AThreePositionSwitchWrites0HalfAnd1) {
  struct Case {
    int _x;
    double _val;
  };
  for (const Case &c : std::vector<Case>{{32, 1.0}, {5, 0.0}, {22, 0.5}}) {
    sperl::test::press(_switch, c._x, 5);
    EXPECT_EQ(_switch.get_val(), c._val) << c._x;
    EXPECT_EQ(_window.get_mouse_capturer(), &_switch);
    sperl::test::release(_switch, c._x, 5);
    EXPECT_EQ(_window.get_mouse_capturer(), nullptr);
  }
}

TEST_F(SperlControlSwitch, APressBetweenPicturesDoesNothingAndOverlapsGoToTheLowestPosition) {
  sperl::test::press(_switch, 15, 5);
  EXPECT_TRUE(_listener._changes.empty());
  EXPECT_TRUE(_window._captures.empty());
  sperl::test::press(_switch, 27, 5);
  EXPECT_EQ(_switch.get_val(), 0.5);
}

TEST_F(SperlControlSwitch, ASwitchKeepsTwoPositionsAtLeast) {
  _switch.set_nbr_buttons(1);
  EXPECT_EQ(_switch.get_nbr_buttons(), 2);
  _switch.set_nbr_buttons(0);
  EXPECT_EQ(_switch.get_nbr_buttons(), 2);
  sperl::test::press(_switch, 22, 5);
  EXPECT_EQ(_switch.get_val(), 1.0);
  // A value between positions shows the nearest one.
  _switch.set_val_auto(0.4, 100);
  EXPECT_TRUE(sperl::test::same(colour_of(_switch), RED));
}

TEST_F(SperlControlSwitch, ARefusedCaptureLeavesTheSwitchFreeForTheNextPress) {
  _window._refuse_capture_flag = true;
  sperl::test::press(_switch, 5, 5);
  EXPECT_EQ(_switch.get_val(), 0.0);
  sperl::test::press(_switch, 22, 5);
  EXPECT_EQ(_switch.get_val(), 0.5);
}

} // namespace
