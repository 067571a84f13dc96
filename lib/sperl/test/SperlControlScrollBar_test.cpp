#include "sperl/MessagesDown.h"
#include "sperl/ScrollBar.h"
#include "ControlTestKit.h"

#include "kiv/sys/TimerReliable.h"

#include <gtest/gtest.h>

#include <cmath>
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

TEST(SperlControlScrollBarRepeat, AHeldArrowRepeatsAfterTheFirstDelayThenEveryPeriod) {
  TimerReliable::Hold hold(30.0);
  sperl::AutoRepeat repeat(0.25, 0.05);
  repeat.start();
  std::vector<int> due;
  if (repeat.test_event()) {
    due.push_back(0);
  }
  for (int k = 1; k <= 9; ++k) {
    hold.advance(0.05);
    if (repeat.test_event()) {
      due.push_back(k);
    }
  }
  // At the press, at the first tick after 0.1875 s, after 0.2875 s, then
  // each tick.
  EXPECT_EQ(due, (std::vector<int>{0, 4, 6, 7, 8, 9}));
}

TEST(SperlControlScrollBarRepeat, ALateTickGivesOneEventAndCatchesUpAtMostTwoPeriods) {
  TimerReliable::Hold hold(30.0);
  sperl::AutoRepeat repeat(0.25, 0.05);
  repeat.start();
  EXPECT_TRUE(repeat.test_event());
  hold.advance(2.0);
  EXPECT_TRUE(repeat.test_event());
  EXPECT_TRUE(repeat.test_event()) << "still behind";
  int nbr = 0;
  for (int i = 0; i < 10 && repeat.test_event(); ++i) {
    ++nbr;
  }
  EXPECT_LT(nbr, 10);
}

TEST(SperlControlScrollBarGeometry, SliderPixelsFollowTheVisiblePart) {
  struct Case {
    double _virtual;
    double _slider;
    double _pos;
    int _fixed;
    int _len;
    int _pix_pos;
  };
  // A track of 100 pixels.
  for (const Case &c : std::vector<Case>{{2, 1, 0, 0, 50, 0},
                                         {2, 1, 1, 0, 50, 50},
                                         {10, 20, 3, 0, 100, 0},
                                         {1000, 1, 500, 0, 10, 50},
                                         {1000, 1, 999, 0, 10, 90},
                                         {10, 1, 5, 30, 30, 50},
                                         {10, 1, 5, 300, 100, 0},
                                         {0, 1, 5, 0, 100, 0},
                                         {10, 0, 0, 0, 10, 0}}) {
    sperl::ScrollBar bar;
    bar.set_slider_fixed_size(c._fixed);
    bar.set_virtual_len(c._virtual);
    bar.set_slider_len(c._slider);
    bar.set_slider_pos(c._pos);
    EXPECT_EQ(bar.get_slider_pix_len(), c._len) << c._virtual << " " << c._slider << " " << c._pos;
    EXPECT_EQ(bar.get_slider_pix_pos(), c._pix_pos) << c._virtual << " " << c._slider << " " << c._pos;
  }
  sperl::ScrollBar bar;
  bar.set_slider_pos(1.0);
  bar.set_slider_pos(std::nan(""));
  EXPECT_EQ(bar.get_slider_pos(), 1.0);
}

// A vertical bar at (0, 0): track on rows 0-99, decrement arrow 100-109,
// increment arrow 110-119; 10 units of content, 2 visible.
class SperlControlScrollBar : public ::testing::Test {
protected:
  SperlControlScrollBar() {
    _dec._pic.set_hot(Coord2D(0, -100));
    _inc._pic.set_hot(Coord2D(0, -110));
    _bar.set_arrow_dec_pic_up(_dec._pic);
    _bar.set_arrow_inc_pic_up(_inc._pic);
    _bar.set_virtual_len(10);
    _bar.set_slider_len(2);
    _bar.push_back_listener(&_listener);
    _window._group.push_back(_bar);
  }

  std::vector<long> click(int y) {
    _listener._events.clear();
    sperl::test::press(_bar, 5, y);
    const std::vector<long> codes = _listener.codes();
    sperl::test::release(_bar, 5, y);
    return codes;
  }

  TimerReliable::Hold _hold{40.0};
  ControlWindow _window;
  RecordingListener _listener;
  SolidPicture _dec{10, 10, AlphaRGB{0, 0, 255, 255}};
  SolidPicture _inc{10, 10, AlphaRGB{0, 255, 0, 255}};
  sperl::ScrollBar _bar{Coord2D(0, 0), nullptr, 0.0, Coord2D(10, 120)};
};

TEST_F(SperlControlScrollBar, ArrowsStepUnitsAndTheTrackStepsPages) {
  EXPECT_EQ(click(105), std::vector<long>{1});
  EXPECT_EQ(click(115), std::vector<long>{2});
  EXPECT_EQ(click(50), std::vector<long>{4});
  EXPECT_EQ(click(5), std::vector<long>{}) << "on the slider";
  _bar.set_slider_pos(5);
  EXPECT_EQ(click(10), std::vector<long>{3});
  EXPECT_EQ(click(130), std::vector<long>{}) << "beyond the track";
  EXPECT_EQ(_window.get_mouse_capturer(), nullptr);
  EXPECT_FALSE(_window.has_timers_running());
}

TEST_F(SperlControlScrollBar, AHeldArrowRepeatsOnTheWindowTimer) {
  sperl::test::press(_bar, 5, 115);
  ASSERT_GE(_bar.get_timer_id(), 1);
  EXPECT_EQ(_window._timer_periods, std::vector<float>{0.05f});
  EXPECT_EQ(_window.get_mouse_capturer(), &_bar);
  for (int i = 0; i < 10; ++i) {
    _hold.advance(0.051);
    _window.tick();
  }
  EXPECT_GE(_listener._events.size(), 5u);
  for (long code : _listener.codes()) {
    EXPECT_EQ(code, 2);
  }
  _window.release_mouse();
  EXPECT_EQ(_bar.get_timer_id(), -1);
  const std::size_t nbr = _listener._events.size();
  _hold.advance(0.2);
  _window.tick();
  EXPECT_EQ(_listener._events.size(), nbr);
}

TEST_F(SperlControlScrollBar, DraggingTheSliderReportsItsNewPosition) {
  sperl::test::press(_bar, 5, 5);
  EXPECT_EQ(_window.get_mouse_capturer(), &_bar);
  sperl::test::move(_bar, 5, 5);
  EXPECT_TRUE(_listener._events.empty()) << "the first move only records";
  sperl::test::move(_bar, 5, 35);
  EXPECT_EQ(_listener.codes(), std::vector<long>{5});
  EXPECT_DOUBLE_EQ(_bar.get_slider_pos(), 3.0);
  EXPECT_EQ(_bar.get_slider_pix_pos(), 30);
  sperl::test::move(_bar, 5, 500);
  EXPECT_EQ(_bar.get_slider_pix_pos(), 80);
  sperl::test::release(_bar, 5, 500);
  sperl::test::move(_bar, 5, 5);
  EXPECT_EQ(_listener._events.size(), 2u);
}

TEST_F(SperlControlScrollBar, WheelNotchesAreUnitSteps) {
  sperl::MouseWheelMove up(Rect::whole_area(), Coord2D(5, 5), 0.f, 2.f, 0);
  _bar.send_message(up);
  EXPECT_EQ(_listener.codes(), (std::vector<long>{1, 1}));
  _listener._events.clear();
  sperl::MouseWheelMove down(Rect::whole_area(), Coord2D(5, 5), 0.f, -1.5f, 0);
  _bar.send_message(down);
  EXPECT_EQ(_listener.codes(), std::vector<long>{2});
}

TEST_F(SperlControlScrollBar, AProportionalSliderIsClippedToItsPixelLength) {
  SolidPicture slider(10, 100, AlphaRGB{255, 0, 0, 255});
  _bar.set_slider_pic(slider._pic);
  _bar.set_slider_pos(4);
  MemBuffer buf(16, 128, AlphaRGB{9, 9, 9, 9});
  sperl::Redraw redraw(Rect(0, 0, 16, 128), buf);
  _bar.send_message(redraw);
  EXPECT_TRUE(sperl::test::same(buf.at(5, 39), AlphaRGB{9, 9, 9, 9}));
  EXPECT_TRUE(sperl::test::same(buf.at(5, 40), AlphaRGB{255, 0, 0, 255}));
  EXPECT_TRUE(sperl::test::same(buf.at(5, 59), AlphaRGB{255, 0, 0, 255}));
  EXPECT_TRUE(sperl::test::same(buf.at(5, 60), AlphaRGB{9, 9, 9, 9}));
  EXPECT_TRUE(sperl::test::same(buf.at(5, 105), AlphaRGB{0, 0, 255, 255}));
}

} // namespace
