// gtest first: Xlib's macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "sperl/MessageHandlerInterface.h"
#include "sperl/MessagesUp.h"
#include "sperl_win32/WindowWin32.h"
#include "sperl_win32/XMouse.h"

#include <X11/X.h>

#include <regex>

namespace {

TEST(SperlWindowRouting, ButtonStatesAreReportedAsTheyStandAfterTheEvent) {
  struct Case {
    unsigned int x_state;
    unsigned int button;
    bool press;
    int expected;
  };
  const Case cases[] = {
      {0, Button1, true, 1},
      {Button1Mask, Button1, false, 0},
      // Left released while the right one stays down.
      {Button1Mask | Button3Mask, Button1, false, 2},
      {0, Button2, true, 4},
      {Button1Mask, Button3, true, 3},
      {Button2Mask, Button2, false, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(sperl::x_button_state_after(c.x_state, c.button, c.press), c.expected)
        << c.x_state << " " << c.button << " " << c.press;
  }
}

TEST(SperlWindowRouting, ShiftIs2AndControlIs1) {
  EXPECT_EQ(sperl::x_alt_keys(ShiftMask), 2);
  EXPECT_EQ(sperl::x_alt_keys(ControlMask), 1);
  EXPECT_EQ(sperl::x_alt_keys(ShiftMask | ControlMask | Mod1Mask), 3);
  EXPECT_EQ(sperl::x_alt_keys(Mod2Mask), 0);
}

TEST(SperlWindowRouting, WheelButtonsAreOneNotchEach) {
  EXPECT_FLOAT_EQ(sperl::x_wheel_delta(Button4), 1.f);
  EXPECT_FLOAT_EQ(sperl::x_wheel_delta(Button5), -1.f);
  EXPECT_FLOAT_EQ(sperl::x_wheel_delta(Button1), 0.f);
  EXPECT_EQ(sperl::x_button_bit(6), 0);
}

class Nothing : public sperl::MessageHandlerInterface {
public:
  int send_message(sperl::MessageInterface &) override { return 0; }
};

TEST(SperlWindowRouting, UpMessagesWhileClosedAnswerMinusOne) {
  sperl::WindowWin32 window(sperl::Coord2D(100, 100));
  Nothing target;
  std::int32_t id = 0;
  sperl::SetTimer set(target, 0.1f, id);
  sperl::Invalidate inv(0, 0, 10, 10);
  sperl::MouseCapture capture(target, sperl::MouseCapture::TrackingType_ABSOLUTE);
  sperl::MouseRelease release(target);
  EXPECT_EQ(window.send_message(set), -1);
  EXPECT_EQ(window.send_message(inv), -1);
  EXPECT_EQ(window.send_message(capture), -1);
  EXPECT_EQ(window.send_message(release), -1);
  window.idle();
}

TEST(SperlWindowRouting, OpeningWithoutAParentIsRefused) {
  sperl::WindowWin32 window(sperl::Coord2D(100, 100));
  EXPECT_EQ(window.open(nullptr), -1);
  EXPECT_EQ(window.get_window(), 0u);
}

TEST(SperlWindowRouting, TheClassNameCarriesEightHexDigits) {
  EXPECT_TRUE(std::regex_match(sperl::WindowWin32::get_class_name(), std::regex("DranvekAudioPlugin[0-9A-F]{8}")));
}

} // namespace
