#include "sperl/Fader.h"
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

// A vertical 20 x 220 fader at (0, 0) with a 20 x 20 button and 200 pixels
// of travel.
class SperlControlFader : public ::testing::Test {
protected:
  SperlControlFader() {
    _fader.push_back_listener(&_listener);
    _fader.set_button_pic(_button._pic);
    _window._group.push_back(_fader);
  }

  void tick(double dt) {
    _hold.advance(dt);
    _window.tick();
  }

  sperl::test::MouseSettingsScope _mouse;
  TimerReliable::Hold _hold{50.0};
  ControlWindow _window;
  RecordingListener _listener;
  SolidPicture _button{20, 20, AlphaRGB{0, 0, 255, 255}};
  sperl::Fader _fader{Coord2D(0, 0), nullptr, 0.0, Coord2D(20, 220)};
};

TEST(SperlControlFaderGeometry, TheButtonTravelsAlongTheAxisAndANegativeAmplitudeReversesIt) {
  struct Case {
    sperl::Fader::Direction _dir;
    int _amp;
    double _val;
    float _x;
    float _y;
  };
  for (const Case &c : std::vector<Case>{{sperl::Fader::Direction_VERTICAL, 200, 0.0, 0, 200},
                                         {sperl::Fader::Direction_VERTICAL, 200, 1.0, 0, 0},
                                         {sperl::Fader::Direction_VERTICAL, -200, 0.0, 0, 0},
                                         {sperl::Fader::Direction_HORIZONTAL, 100, 0.25, 25, 0},
                                         {sperl::Fader::Direction_HORIZONTAL, -100, 0.0, 100, 0}}) {
    sperl::Fader fader;
    fader.set_direction(c._dir);
    fader.set_amplitude(c._amp);
    fader.set_val_auto(c._val, 100);
    float x = -1;
    float y = -1;
    fader.get_button_pos(x, y);
    EXPECT_EQ(x, c._x) << c._amp << " " << c._val;
    EXPECT_EQ(y, c._y) << c._amp << " " << c._val;
  }
  float x = 0;
  float y = 0;
  sperl::Fader::make_vector(x, y, sperl::Fader::Direction_VERTICAL, 3.f);
  EXPECT_EQ(x, 0.f);
  EXPECT_EQ(y, -3.f);
}

TEST_F(SperlControlFader, DraggingTheButtonUpRaisesTheValueAndTheReleasePutsThePointerOnTheButton) {
  sperl::test::press(_fader, 10, 210);
  ASSERT_EQ(_fader.use_behaviour().get_mode(), sperl::PotBehaviour::Mode_DRAGGING);
  sperl::test::move(_fader, 0, -100);
  EXPECT_DOUBLE_EQ(_fader.use_behaviour().get_target_val(), 0.5);
  tick(10.0);
  tick(0.03);
  EXPECT_EQ(_fader.get_val(), 0.5);
  sperl::test::release(_fader, 10, 210);
  EXPECT_TRUE(_window._release_pos_flag);
  EXPECT_EQ(_window._release_pos, Coord2D(0, 100));
  EXPECT_EQ(_window.get_mouse_capturer(), nullptr);
}

TEST_F(SperlControlFader, ANegativeAmplitudeReversesTheDragSense) {
  _fader.set_amplitude(-200);
  // Value 0 sits at the top now.
  sperl::test::press(_fader, 10, 10);
  ASSERT_EQ(_fader.use_behaviour().get_mode(), sperl::PotBehaviour::Mode_DRAGGING);
  sperl::test::move(_fader, 0, 40);
  EXPECT_DOUBLE_EQ(_fader.use_behaviour().get_target_val(), 0.2);
}

TEST_F(SperlControlFader, APressBesideTheButtonRunsTheValueTowardsThePress) {
  _fader.set_side_click_speed(1.f);
  _fader.set_val_auto(0.5, 100);
  sperl::test::press(_fader, 10, 30);
  ASSERT_EQ(_fader.use_behaviour().get_mode(), sperl::PotBehaviour::Mode_ATTRACTING);
  tick(1.0);
  EXPECT_GT(_fader.get_val(), 0.5);
  ASSERT_FALSE(_listener._changes.empty());
  EXPECT_EQ(_listener._changes.back()._priority, 200);
}

TEST_F(SperlControlFader, TheWheelsSecondFrameIsInvisibleWhenTheValueSitsOnAFrame) {
  SolidPicture red(20, 220, AlphaRGB{0, 0, 255, 255});
  SolidPicture green(20, 220, AlphaRGB{0, 255, 0, 255});
  _fader.remove_button_pic();
  _fader.set_nbr_wheel_frames(2);
  _fader.set_wheel_pic(0, red._pic);
  _fader.set_wheel_pic(1, green._pic);
  _fader.set_wheel_pix_step_per_frame_cycle(0.f);
  struct Case {
    double _val;
    AlphaRGB _expected;
  };
  for (const Case &c : std::vector<Case>{{0.0, AlphaRGB{0, 0, 255, 255}}, {0.5, AlphaRGB{0, 255, 0, 255}}}) {
    _fader.set_val_auto(c._val, 100);
    MemBuffer buf(32, 32, AlphaRGB{9, 9, 9, 9});
    sperl::Redraw redraw(Rect(0, 0, 32, 32), buf);
    _fader.send_message(redraw);
    EXPECT_TRUE(sperl::test::same(buf.at(10, 10), c._expected)) << c._val;
  }
  // Halfway between frames both show at half opacity, the second over the
  // first.
  _fader.set_val_auto(0.25, 100);
  MemBuffer buf(32, 32, AlphaRGB{9, 9, 9, 9});
  sperl::Redraw redraw(Rect(0, 0, 32, 32), buf);
  _fader.send_message(redraw);
  EXPECT_NEAR(buf.at(10, 10)._r, 66, 2);
  EXPECT_NEAR(buf.at(10, 10)._g, 130, 2);
  // A zero value step draws no wheel instead of dividing by it.
  _fader.set_wheel_pos_step_per_frame_cycle(0.f);
  MemBuffer none(32, 32, AlphaRGB{9, 9, 9, 9});
  sperl::Redraw none_redraw(Rect(0, 0, 32, 32), none);
  _fader.send_message(none_redraw);
  EXPECT_TRUE(sperl::test::same(none.at(10, 10), AlphaRGB{9, 9, 9, 9}));
}

TEST_F(SperlControlFader, TheButtonIsDrawnAtItsPosition) {
  _fader.set_val_auto(0.5, 100);
  MemBuffer buf(32, 128, AlphaRGB{9, 9, 9, 9});
  sperl::Redraw redraw(Rect(0, 0, 32, 128), buf);
  _fader.send_message(redraw);
  EXPECT_TRUE(sperl::test::same(buf.at(5, 105), AlphaRGB{0, 0, 255, 255}));
  EXPECT_TRUE(sperl::test::same(buf.at(5, 95), AlphaRGB{9, 9, 9, 9}));
  EXPECT_TRUE(sperl::test::same(buf.at(5, 125), AlphaRGB{9, 9, 9, 9}));
}

TEST_F(SperlControlFader, LosingTheCaptureEndsThePress) {
  sperl::test::press(_fader, 10, 210);
  _window.release_mouse();
  sperl::test::move(_fader, 0, -100);
  EXPECT_EQ(_fader.use_behaviour().get_target_val(), 0.0);
}

} // namespace
