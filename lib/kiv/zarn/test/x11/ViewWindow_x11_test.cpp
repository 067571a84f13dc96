#include "kiv/task/AcceleratorInterface.h"
#include "kiv/zarn/plat/DisplayX11.h"
#include "kiv/zarn/test/ViewRig.h"
#include "kiv/zarn/test/x11/X11Kit.h"
#include "test_support/TempDir.h"
#include "test_support/Wait.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace kiv::zarn {
namespace {

using kiv::zarn::test::XConn;
using kiv::zarn::test::XWindow;
using test::Log;

// A shown 300 × 200 document window with one view under Xvfb, the clock
// held; XTest acts as the user and a second connection looks on.
class ZarnViewWindow : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(plat::Display::use_instance().is_connected());
    _hold = std::make_unique<kiv::sys::TimerReliable::Hold>(10.0);
    kiv::task::RunLoopManager::use_instance().push_current(kiv::task::RunLoopGui::use_instance());
    VideoThread::use_instance().run();
    _window.reset(Window::create_document_window("Mix"));
    _window->set_bounds(kiv::zarw::Size(300, 200));
    _window->set_origin(kiv::zarw::Point(0, 0));
    _window->show();
    _view = std::make_unique<View>(*_window);
    _frame = std::make_unique<test::LogFrame>(_log, "a");
    _frame->set_bounds(kiv::zarw::Size(300, 200));
    _view->use_root_frame().insert_top(*_frame);
    _frame->set_act([this](Event &event) { record(event); });
    _frame->set_lost_act([this] { _seen.push_back("input lost"); });
    ASSERT_TRUE(_conn.focus(child()));
    _conn.move_pointer(50, 50);
    ASSERT_TRUE(pump_until([&] { return _view->get_event()._mouse._view_relative_location == kiv::zarw::Point(50, 50); }));
    _seen.clear();
  }
  void TearDown() override {
    _frame->remove_from_parents();
    _frame.reset();
    _view.reset();
    _window.reset();
    VideoThread::use_instance().stop();
    kiv::task::RunLoopGui &gui = kiv::task::RunLoopGui::use_instance();
    kiv::task::RunLoopManager::use_instance().pop_current(gui);
    gui.release();
    _hold.reset();
  }

  XWindow child() { return XWindow(_view->get_system_view()); }
  void record(Event &event) {
    if (event._pass != Event::Pass_SPATIAL) {
      return;
    }
    switch (event._type) {
    case Event::Type_MOUSE_BUTTON_PRESSED:
      _seen.push_back("press " + std::to_string(event._mouse._button_nbr) + " x" +
                      std::to_string(event._mouse._click_count));
      break;
    case Event::Type_MOUSE_BUTTON_RELEASED:
      _seen.push_back("release " + std::to_string(event._mouse._button_nbr));
      break;
    case Event::Type_MOUSE_WHEEL_MOVED:
      _seen.push_back("wheel " + std::to_string(int(event._mouse._wheel_delta.get_x())) + "," +
                      std::to_string(int(event._mouse._wheel_delta.get_y())));
      break;
    case Event::Type_KEY_PRESSED:
      _seen.push_back("key down");
      if (_block_keys_flag) {
        event.block();
      }
      break;
    case Event::Type_KEY_REPEATED:
      _seen.push_back("key repeat");
      break;
    case Event::Type_KEY_RELEASED:
      _seen.push_back("key up");
      break;
    case Event::Type_CHARACTERS_TYPED:
      _seen.push_back("text " + event._str);
      break;
    default:
      break;
    }
  }
  // Pumps the framework's connection until pred holds (10 s at most).
  static bool pump_until(const std::function<bool()> &pred) {
    return kiv::test::wait_until(
        [&] {
          plat::Display &display = plat::Display::use_instance();
          kiv::task::GuiMsg msg;
          while (display.fetch(msg)) {
            display.dispatch(msg);
          }
          return pred();
        },
        test::X11_DEADLINE_S);
  }
  // Waits until the frames saw n lines; takes them.
  std::vector<std::string> take(std::size_t n) {
    EXPECT_TRUE(pump_until([&] { return _seen.size() >= n; }));
    std::vector<std::string> seen;
    seen.swap(_seen);
    return seen;
  }
  void click(int button) {
    _conn.button(button, true);
    _conn.button(button, false);
  }

  XConn _conn;
  std::unique_ptr<kiv::sys::TimerReliable::Hold> _hold;
  std::unique_ptr<Window> _window;
  std::unique_ptr<View> _view;
  Log _log;
  std::unique_ptr<test::LogFrame> _frame;
  std::vector<std::string> _seen;
  bool _block_keys_flag = false;
};

TEST_F(ZarnViewWindow, TwoClicksOnePixelApartCountOneTwoAndASecondLaterOne) {
  click(1);
  EXPECT_EQ(take(2), (std::vector<std::string>{"press 1 x1", "release 1"}));
  _conn.move_pointer(51, 50);
  click(1);
  std::vector<std::string> seen = take(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"press 1 x2", "release 1"}));
  _hold->advance(1.0);
  click(1);
  EXPECT_EQ(take(2), (std::vector<std::string>{"press 1 x1", "release 1"}));
}

TEST_F(ZarnViewWindow, TheGrabHoldsWhileAButtonIsDownAndTheMiddleButtonNeverReachesTheView) {
  _conn.button(1, true);
  take(1);
  EXPECT_FALSE(_conn.can_grab_pointer());
  _conn.button(1, false);
  take(1);
  EXPECT_TRUE(kiv::test::wait_until([&] { return _conn.can_grab_pointer(); }, test::X11_DEADLINE_S));
  _hold->advance(1.0);
  click(2);
  click(1);
  // Only the left click arrives.
  EXPECT_EQ(take(2), (std::vector<std::string>{"press 1 x1", "release 1"}));
}

TEST_F(ZarnViewWindow, LosingTheGrabWithAButtonHeldEndsTheInput) {
  _conn.button(1, true);
  take(1);
  _window->hide();
  // The grab's loss; the focus leaving the program may end the input again.
  const std::vector<std::string> seen = take(1);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), "input lost");
  EXPECT_LE(seen.size(), 2u);
  EXPECT_FALSE(_view->get_event()._mouse._pressed_flag);
  _conn.button(1, false);
}

TEST_F(ZarnViewWindow, WheelButtonsScrollAndShiftMakesThemHorizontal) {
  click(4);
  click(5);
  EXPECT_EQ(take(2), (std::vector<std::string>{"wheel 0,1", "wheel 0,-1"}));
  const test::XKeyCode shift = _conn.keycode_of(XK_Shift_L);
  _conn.key(shift, true);
  take(1); // the Shift press
  click(4);
  click(5);
  EXPECT_EQ(take(2), (std::vector<std::string>{"wheel 1,0", "wheel -1,0"}));
  _conn.key(shift, false);
}

TEST_F(ZarnViewWindow, HoldingALetterPressesThenRepeats) {
  const test::XKeyCode a = _conn.keycode_of(XK_a);
  _conn.key(a, true);
  _conn.send_key_press(child(), a);
  EXPECT_TRUE(pump_until([&] { return _seen.size() >= 4; }));
  _conn.key(a, false);
  const std::vector<std::string> seen = take(5);
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 4),
            (std::vector<std::string>{"key down", "text a", "key repeat", "text a"}));
  EXPECT_EQ(seen.back(), "key up");
}

TEST_F(ZarnViewWindow, AKeyDownAFrameConsumedTypesNothing) {
  _block_keys_flag = true;
  const test::XKeyCode a = _conn.keycode_of(XK_a);
  const test::XKeyCode b = _conn.keycode_of(XK_b);
  _conn.tap(a);
  EXPECT_EQ(take(2), (std::vector<std::string>{"key down", "key up"}));
  _block_keys_flag = false;
  _conn.tap(b);
  EXPECT_EQ(take(3), (std::vector<std::string>{"key down", "text b", "key up"}));
}

TEST_F(ZarnViewWindow, FilesDraggedFromAnotherProgramComeWithTheMovesAndDropInOrder) {
  kiv::test::TempDir dir;
  std::vector<std::string> urls;
  for (const char *name_0 : {"b.wav", "a.wav", "c.wav"}) {
    std::ofstream(dir / name_0).put('x');
    urls.push_back("file://" + dir.path() + "/" + name_0);
  }
  std::vector<std::vector<std::string>> moves;
  std::vector<std::vector<std::string>> drops;
  _frame->set_act([&](Event &event) {
    if (event._pass != Event::Pass_SPATIAL) {
      return;
    }
    std::vector<std::string> url_list;
    for (const Data::MimeTypeDataMap &item : event._data._mime_type_data_map_arr) {
      const Data::Bytes &bytes = item.at(Data::_uti_file_url);
      url_list.emplace_back(bytes.begin(), bytes.end());
    }
    if (event._type == Event::Type_MOUSE_MOVED && !url_list.empty()) {
      moves.push_back(url_list);
    } else if (event._type == Event::Type_DATA_DROPPED) {
      drops.push_back(url_list);
    }
  });
  test::XdndSource source(XWindow(_window->get_system_window()), 60, 40,
                          urls[0] + "\r\n" + urls[1] + "\r\n" + urls[2] + "\r\n");
  ASSERT_TRUE(pump_until([&] { return !drops.empty(); }));
  EXPECT_TRUE(source.join());
  EXPECT_TRUE(source.was_accepted());
  EXPECT_EQ(source.get_status_action(), "XdndActionCopy");
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.front(), urls);
  EXPECT_EQ(drops, (std::vector<std::vector<std::string>>{urls}));
}

TEST_F(ZarnViewWindow, ReleasingTheKeyboardFocusLeavesItToTheTopLevelWindowAndKeysReachNoView) {
  plat::Display &display = plat::Display::use_instance();
  EXPECT_EQ(display.get_focus_window(), _view->get_system_view());
  _view->use_impl().release_keyboard_focus();
  const XWindow top = XWindow(_window->get_system_window());
  EXPECT_TRUE(kiv::test::wait_until([&] { return display.get_focus_window() == top; }, test::X11_DEADLINE_S));
  const test::XKeyCode a = _conn.keycode_of(XK_a);
  const test::XKeyCode b = _conn.keycode_of(XK_b);
  _conn.tap(a);
  // Given back, the view hears the next key, and only that one.
  _view->use_impl().acquire_keyboard_focus();
  EXPECT_TRUE(kiv::test::wait_until([&] { return display.get_focus_window() == child(); }, test::X11_DEADLINE_S));
  _conn.tap(b);
  EXPECT_EQ(take(3), (std::vector<std::string>{"key down", "text b", "key up"}));
}

TEST_F(ZarnViewWindow, AnotherClientTakingTheFocusEndsTheInputOfEveryView) {
  View second(*_window);
  Log second_log;
  test::LogFrame second_frame(second_log, "b");
  second.use_root_frame().insert_top(second_frame);
  bool second_lost_flag = false;
  second_frame.set_lost_act([&] { second_lost_flag = true; });
  second_frame.set_act([](Event &) {});
  const XWindow other = _conn.create_child(_conn.root());
  ASSERT_TRUE(_conn.focus(other));
  EXPECT_TRUE(pump_until([&] { return !_seen.empty() && second_lost_flag; }));
  EXPECT_EQ(_seen, (std::vector<std::string>{"input lost"}));
  second_frame.remove_from_parents();
  _conn.destroy_window(other);
}

} // namespace
} // namespace kiv::zarn
