// Its own suite: the frame cases share a fixture, and GoogleTest keeps one
// fixture per suite.
#include "kiv/zarn/MenuBar.h"
#include "kiv/zarn/MenuItem.h"
#include "kiv/zarn/test/AppRig.h"
#include "kiv/zarn/test/ViewRig.h"
#include "kiv/zarn/test/x11/X11Kit.h"
#include "test_support/Wait.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kiv::zarn;
using kiv::zarn::test::AppScope;
using kiv::zarn::test::Log;
using kiv::zarn::test::LogFrame;
using kiv::zarn::test::Msg;
using kiv::zarn::test::Recorder;
using kiv::zarn::test::XConn;
using kiv::zarw::Point;
using kiv::zarw::Size;

struct SaveCounter {
  int nbr = 0;
  void save(MenuEvent & /*event*/) { ++nbr; }
};

// A document window holding the menu bar and a view, and a plain window of
// ours with the keyboard focus that ends the loop when F12 is released. The
// keys are typed by XTest and the application's own loop runs them.
TEST(GuiPeripheryMenuEndToEnd, CtrlSTypedPassesThroughTheLoopsAcceleratorAndFiresTheSaveItemOnceWithNoCrumb) {
  Recorder rec;
  AppScope scope(rec);
  plat::Display &display = plat::Display::use_instance();
  ASSERT_TRUE(display.is_connected());
  kiv::sys::TimerReliable::Hold hold(10.0);
  VideoThread::use_instance().run();
  XConn conn;
  SaveCounter counter;
  MenuRoot &root = MenuBar::use_instance().use_root();
  {
    std::unique_ptr<Window> window(Window::create_document_window("Mix"));
    window->set_bounds(Size(200, 150));
    window->set_origin(Point(0, 0));
    window->show();
    View view(*window);
    Log log;
    LogFrame frame(log, "f");
    view.use_root_frame().insert_top(frame);
    window->bind_menu_bar();
    MenuItem &file = root.insert_menu_item(root.end());
    file.set_title("File");
    MenuItem &save = file.insert_menu_item(file.end());
    save.set_title("Save");
    save.set_keystroke(Key(KeyChar_S) + Key::Command);
    kiv::util::Delegate delegate;
    delegate.param_ref_set<SaveCounter, MenuEvent, &SaveCounter::save>(counter);
    save.bind(delegate);
    MenuBar::use_instance().update();

    const plat::WindowId plain = display.create_window("plain", 100, 100, &rec);
    ASSERT_NE(plain, 0u);
    ASSERT_TRUE(conn.focus(plain));
    rec.on_event_proc = [](Application::Event &event) {
      const HIDEvent &hid = event._hid_event_arr.at(0);
      if (hid._type == HIDEvent::Type_KEY_RELEASED && hid._key == Key(KeyCode_F12)) {
        Application::use_instance().request_quit();
      }
    };
    const auto ctrl = conn.keycode_of(XK_Control_L);
    conn.key(ctrl, true);
    conn.tap(conn.keycode_of(XK_s));
    conn.key(ctrl, false);
    conn.tap(conn.keycode_of(XK_F12));
    kiv::test::Watchdog watchdog("the GUI loop ending on F12");
    Application::use_instance().run();

    EXPECT_EQ(counter.nbr, 1);
    // The key-down was consumed: neither dispatched nor a crumb, and it
    // typed nothing.
    for (const Application::Event &event : rec.events) {
      const HIDEvent &hid = event._hid_event_arr.at(0);
      EXPECT_FALSE(hid._type == HIDEvent::Type_KEY_PRESSED && hid._key.get_key_code() == KeyCode_S);
      EXPECT_FALSE(hid._type == HIDEvent::Type_CHARACTERS_TYPED);
    }
    const std::string key_down = "dispatch " + std::to_string(Msg::Msg_KEY_DOWN);
    EXPECT_EQ(std::count(rec.lines.begin(), rec.lines.end(), key_down), 2); // Ctrl and F12
    // The window's view was handed the keystroke too.
    const std::string press = "f:" + std::to_string(Event::Type_KEY_PRESSED) + "/";
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string &line) { return line.rfind(press, 0) == 0; }));

    display.destroy_window(plain);
    root.clear();
    MenuBar::use_instance().update();
  }
  VideoThread::use_instance().stop();
}

} // namespace
