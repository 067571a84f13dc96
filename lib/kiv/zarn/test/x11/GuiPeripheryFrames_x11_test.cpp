#include "kiv/zarn/CursorManager.h"
#include "kiv/zarn/base/FrameSignal.h"
#include "kiv/zarn/base/FrameTracker.h"
#include "kiv/zarn/test/ViewRig.h"
#include "kiv/zarn/test/x11/X11Kit.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

// Last: Xlib's macros (None, Status ...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kiv::zarn {
namespace {

using kiv::zarn::test::XConn;
using kiv::zarn::test::XWindow;
using kiv::zarw::Point;
using kiv::zarw::Size;
using test::Log;

std::string text(const Point &p) {
  return std::to_string(static_cast<int>(p._x)) + "," + std::to_string(static_cast<int>(p._y));
}

struct Recorder {
  void rollover_begin(FrameSignal::Event &) { _log.push_back("rollover_begin"); }
  void rollover_end(FrameSignal::Event &) { _log.push_back("rollover_end"); }
  void gesture_begin(FrameSignal::Event &) { _log.push_back("gesture_begin"); }
  void gesture_end(FrameSignal::Event &) { _log.push_back("gesture_end"); }
  void gesture_entered(FrameSignal::Event &) { _log.push_back("gesture_entered"); }
  void gesture_exited(FrameSignal::Event &) { _log.push_back("gesture_exited"); }
  void gesture_signal(FrameSignal::Event &) { _log.push_back("gesture_signal"); }
  void drag(FrameTracker::Event &e) {
    static const char *const names[] = {"START", "TRACK", "COMMIT", "REVERT"};
    _log.push_back(std::string(names[e._type]) + " " + text(e._start_location) + " " + text(e._location));
  }
  Log _log;
};

// A shown 200 × 150 document window at the screen's corner with one view,
// under Xvfb; XTest is the user and a second connection looks on.
class GuiPeripheryEndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(plat::Display::use_instance().is_connected());
    _hold = std::make_unique<kiv::sys::TimerReliable::Hold>(10.0);
    kiv::task::RunLoopManager::use_instance().push_current(kiv::task::RunLoopGui::use_instance());
    VideoThread::use_instance().run();
    _window.reset(Window::create_document_window("Periphery"));
    _window->set_bounds(Size(200, 150));
    _window->set_origin(Point(0, 0));
    _window->show();
    _view = std::make_unique<View>(*_window);
    ASSERT_TRUE(_conn.wait_viewable(XWindow(_view->get_system_view())));
    point(5, 5);
  }
  void TearDown() override {
    _signal_frame.remove_from_parents();
    _tracker_frame.remove_from_parents();
    _view.reset();
    _window.reset();
    CursorManager::use_instance().release_all();
    VideoThread::use_instance().stop();
    kiv::task::RunLoopGui &gui = kiv::task::RunLoopGui::use_instance();
    kiv::task::RunLoopManager::use_instance().pop_current(gui);
    gui.release();
    _hold.reset();
  }
  void place(Frame &frame) { _view->use_root_frame().insert_top(frame); }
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
  // Moves the pointer and waits until the view has it there.
  void point(int x, int y) {
    _conn.move_pointer(x, y);
    ASSERT_TRUE(pump_until([&] { return _view->get_event()._mouse._view_relative_location == Point(x, y); }));
  }

  std::unique_ptr<kiv::sys::TimerReliable::Hold> _hold;
  XConn _conn;
  std::unique_ptr<Window> _window;
  std::unique_ptr<View> _view;
  Recorder _recorder;
  FrameSignal _signal_frame;
  FrameTracker _tracker_frame;
};

TEST_F(GuiPeripheryEndToEnd, AClickOnASignalFrameGivesTheClickSequenceOnce) {
  FrameSignal &frame = _signal_frame;
  frame.set_origin(Point(20, 20));
  frame.set_bounds(Size(60, 60));
  frame.bind_rollover<Recorder, &Recorder::rollover_begin, &Recorder::rollover_end>(_recorder);
  frame.bind_gesture<Recorder, &Recorder::gesture_begin, &Recorder::gesture_end>(_recorder);
  frame.bind_gesture_trip<Recorder, &Recorder::gesture_entered, &Recorder::gesture_exited>(_recorder);
  frame.bind_gesture_signal<Recorder, &Recorder::gesture_signal>(_recorder);
  place(frame);
  point(50, 50);
  ASSERT_EQ(_recorder._log, Log{"rollover_begin"});
  _recorder._log.clear();
  _conn.button(1, true);
  _conn.button(1, false);
  const Log click{"rollover_end", "gesture_begin", "gesture_entered", "gesture_signal",
                  "gesture_exited", "gesture_end", "rollover_begin"};
  ASSERT_TRUE(pump_until([&] { return _recorder._log.size() >= click.size(); }));
  // Whatever the server still had is in before the count.
  point(51, 50);
  EXPECT_EQ(_recorder._log, click);
}

TEST_F(GuiPeripheryEndToEnd, ADragOnATrackerFrameStartsTracksAndCommitsWithThePointersLocations) {
  FrameTracker &frame = _tracker_frame;
  frame.set_origin(Point(20, 20));
  frame.set_bounds(Size(100, 100));
  frame.bind<Recorder, &Recorder::drag>(_recorder);
  place(frame);
  point(30, 30);
  _conn.button(1, true);
  ASSERT_TRUE(pump_until([&] { return _recorder._log.size() == 1; }));
  point(60, 50);
  point(150, 140); // outside the frame: the capture keeps the drag
  _conn.button(1, false);
  ASSERT_TRUE(pump_until([&] { return _recorder._log.size() == 4; }));
  EXPECT_EQ(_recorder._log, (Log{"START 10,10 10,10", "TRACK 10,10 40,30", "TRACK 10,10 130,120",
                                 "COMMIT 10,10 130,120"}));
}

TEST_F(GuiPeripheryEndToEnd, OverAHandFrameTheServerShowsTheHandWithItsHotSpot) {
  int event_base = 0;
  int error_base = 0;
  ASSERT_TRUE(XFixesQueryExtension(_conn.get(), &event_base, &error_base));
  int major = 0;
  int minor = 0;
  ASSERT_TRUE(XFixesQueryVersion(_conn.get(), &major, &minor));
  FrameSignal &frame = _signal_frame;
  frame.set_origin(Point(20, 20));
  frame.set_bounds(Size(60, 60));
  frame.set_cursor_on_rollover(Application::StdCursor_HAND_POINTING);
  place(frame);
  struct Shape {
    int _width = 0;
    int _height = 0;
    int _hot_x = -1;
    int _hot_y = -1;
  };
  const auto shown = [&] {
    Shape shape;
    XFixesCursorImage *image_ptr = XFixesGetCursorImage(_conn.get());
    if (image_ptr != nullptr) {
      shape = Shape{image_ptr->width, image_ptr->height, image_ptr->xhot, image_ptr->yhot};
      XFree(image_ptr);
    }
    return shape;
  };
  point(50, 50);
  Shape shape;
  EXPECT_TRUE(pump_until([&] {
    shape = shown();
    return shape._width == 19;
  }));
  EXPECT_EQ(shape._width, 19);
  EXPECT_EQ(shape._height, 20);
  EXPECT_EQ(shape._hot_x, 7);
  EXPECT_EQ(shape._hot_y, 2);
  // Beside the frame the view shows the arrow.
  point(150, 120);
  EXPECT_TRUE(pump_until([&] {
    shape = shown();
    return shape._width == 15;
  }));
  EXPECT_EQ(shape._height, 23);
  EXPECT_EQ(shape._hot_x, 2);
  EXPECT_EQ(shape._hot_y, 2);
}

} // namespace
} // namespace kiv::zarn
