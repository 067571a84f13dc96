#include "kiv/zarn/test/AppRig.h"
#include "kiv/zarn/test/x11/X11Kit.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace kiv::zarn;
using kiv::zarn::test::AppScope;
using kiv::zarn::test::Recorder;
using kiv::zarn::test::XConn;
using kiv::zarn::test::XWindow;

// A plain window of the layer, focused, with the application's loop ready;
// F12 released ends the loop.
class ZarnApplication : public ::testing::Test {
protected:
  void SetUp() override {
    // A layout the test asks for is in place before the application connects.
    before_connect();
    _scope_aptr = std::make_unique<AppScope>(_rec);
    plat::Display &display = plat::Display::use_instance();
    ASSERT_TRUE(display.is_connected());
    _window_id = display.create_window("plain", 200, 100, &_rec);
    ASSERT_NE(_window_id, 0u);
    ASSERT_TRUE(_conn.focus(_window_id));
    _rec.on_event_proc = [](Application::Event &event) {
      const HIDEvent &hid = event._hid_event_arr.at(0);
      if (hid._type == HIDEvent::Type_KEY_RELEASED && hid._key == Key(KeyCode_F12)) {
        Application::use_instance().request_quit();
      }
    };
  }
  void TearDown() override {
    plat::Display::use_instance().destroy_window(_window_id);
    _scope_aptr.reset();
  }
  virtual void before_connect() {}

  // Types the quit key and runs the loop until it ends.
  std::vector<HIDEvent> run_and_take_crumbs() {
    _conn.tap(_conn.keycode_of(XK_F12));
    Application::use_instance().run();
    std::vector<HIDEvent> arr;
    for (const Application::Event &event : _rec.events) {
      arr.push_back(event._hid_event_arr.at(0));
    }
    EXPECT_GE(arr.size(), 2u);
    if (arr.size() >= 2) {
      arr.resize(arr.size() - 2);
    }
    return arr;
  }

  XConn _conn;
  Recorder _rec;
  std::unique_ptr<AppScope> _scope_aptr;
  plat::WindowId _window_id = 0;
};

TEST_F(ZarnApplication, XTestKeysIntoAPlainWindowBecomeCrumbs) {
  const auto a = _conn.keycode_of(XK_a);
  const auto shift = _conn.keycode_of(XK_Shift_L);
  const auto alt = _conn.keycode_of(XK_Alt_L);
  _conn.tap(a);
  _conn.key(shift, true);
  _conn.tap(a);
  _conn.key(shift, false);
  _conn.key(alt, true);
  _conn.tap(a);
  _conn.key(alt, false);
  std::vector<HIDEvent> arr;
  for (const HIDEvent &hid : run_and_take_crumbs()) {
    // The modifier keys' own presses have no code of the table.
    if (hid._type == HIDEvent::Type_CHARACTERS_TYPED || hid._key.get_key_code() != KeyCode_UNKNOWN) {
      arr.push_back(hid);
    }
  }
  ASSERT_EQ(arr.size(), 8u);
  EXPECT_EQ(arr[0]._type, HIDEvent::Type_KEY_PRESSED);
  EXPECT_TRUE(arr[0]._key == Key(KeyCode_A));
  EXPECT_TRUE(arr[0]._key == Key(KeyChar_A));
  EXPECT_EQ(arr[1]._type, HIDEvent::Type_CHARACTERS_TYPED);
  EXPECT_EQ(arr[1]._str, "a");
  EXPECT_EQ(arr[2]._type, HIDEvent::Type_KEY_RELEASED);
  EXPECT_TRUE(arr[3]._key == Key::Shift + Key(KeyChar_A));
  EXPECT_EQ(arr[4]._str, "A");
  EXPECT_TRUE(arr[6]._key == Key::Alt + Key(KeyCode_A));
  EXPECT_EQ(arr[6]._type, HIDEvent::Type_KEY_PRESSED);
  EXPECT_EQ(arr[7]._type, HIDEvent::Type_KEY_RELEASED); // no text with Alt
}

TEST_F(ZarnApplication, KeysAForeignChildLeavesComeAsCrumbsOfItsTopLevelWindow) {
  // The top-level window has the focus and the pointer rests on the child,
  // so the keys start at the child and rise to the first window that takes
  // them.
  const XWindow child = _conn.create_child(_window_id);
  ASSERT_TRUE(_conn.wait_viewable(child));
  ASSERT_TRUE(_conn.point_into(_window_id, child, 30, 30));
  _conn.tap(_conn.keycode_of(XK_c));
  const std::vector<HIDEvent> arr = run_and_take_crumbs();
  ASSERT_EQ(arr.size(), 3u);
  EXPECT_TRUE(arr[0]._key == Key(KeyCode_C));
  EXPECT_EQ(arr[1]._str, "c");
  EXPECT_EQ(arr[2]._type, HIDEvent::Type_KEY_RELEASED);
  // The top-level window had them dispatched, and did not consume them.
  const std::string key_down = "dispatch " + std::to_string(kiv::zarn::test::Msg::Msg_KEY_DOWN);
  EXPECT_EQ(std::count(_rec.lines.begin(), _rec.lines.end(), key_down), 2);
}

class ZarnApplicationGerman : public ZarnApplication {
protected:
  void before_connect() override {
    ASSERT_TRUE(kiv::zarn::test::run_tool({"setxkbmap", "de"}, "", nullptr));
  }
};

TEST_F(ZarnApplicationGerman, TheKeyAtTheUsZPlaceGivesCodeZAndLetterY) {
  const auto place = _conn.keycode_of_place("AB01");
  ASSERT_NE(place, 0);
  _conn.tap(place);
  const std::vector<HIDEvent> arr = run_and_take_crumbs();
  ASSERT_EQ(arr.size(), 3u);
  EXPECT_EQ(arr[0]._key.get_key_code(), KeyCode_Z);
  EXPECT_EQ(arr[0]._key.get_key_char(), KeyChar_Y);
  EXPECT_EQ(arr[1]._str, "y");
  EXPECT_EQ(arr[2]._type, HIDEvent::Type_KEY_RELEASED);
}

} // namespace
