#include "kiv/task/AcceleratorInterface.h"
#include "kiv/zarn/Bitmap.h"
#include "kiv/zarn/PresenterX11.h"
#include "kiv/zarn/test/ViewRig.h"
#include "kiv/zarn/test/x11/X11Kit.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace kiv::zarn {
namespace {

using kiv::zarn::test::XConn;
using kiv::zarn::test::XWindow;
using kiv::zarw::Point;
using kiv::zarw::Rect;
using kiv::zarw::Size;

const Rect SQUARE(40, 40, 60, 60);

// White, with a square red until the frame over it is clicked, then green.
class SquarePrimitive : public Primitive {
public:
  explicit SquarePrimitive(View &view) : _view(view) { _view.bind(*this); }
  ~SquarePrimitive() override { _view.unbind(*this); }
  void draw(GraphicContextInterface &gc) override {
    gc.set_fill_color(Color(1.0f, 1.0f, 1.0f));
    gc.fill(gc.get_clip_bounding_box());
    gc.set_fill_color(_green_flag.load() ? Color(0.0f, 1.0f, 0.0f) : Color(1.0f, 0.0f, 0.0f));
    gc.fill(SQUARE);
  }
  void request_invalidate_all() override {}
  std::atomic<bool> _green_flag{false};

private:
  View &_view;
};

class SquareFrame : public Frame {
public:
  SquareFrame() : Frame("square"), _dispatcher(_log, "square") {
    set_origin(SQUARE._origin);
    set_bounds(SQUARE._size);
    add(_dispatcher);
  }
  ~SquareFrame() override {
    remove(_dispatcher);
    remove_from_parents();
  }
  test::Log _log;
  test::LogDispatcher _dispatcher;
};

// A document window with one view under Xvfb, drawn through the view's X
// window; the user clicks through XTest and the screen is read back.
TEST(GuiWindowsEndToEnd, AClickedSquareTurnsGreenOnScreenAndAnExposedViewIsDrawnAgain) {
  ASSERT_TRUE(plat::Display::use_instance().is_connected());
  kiv::sys::TimerReliable::Hold hold(10.0);
  kiv::task::RunLoopManager::use_instance().push_current(kiv::task::RunLoopGui::use_instance());
  VideoThread::use_instance().run();
  XConn conn;
  {
    std::unique_ptr<Window> window(Window::create_document_window("Mix"));
    window->set_bounds(Size(200, 150));
    window->set_origin(Point(0, 0));
    window->show();
    View view(*window);
    SquarePrimitive primitive(view);
    SquareFrame frame;
    view.use_root_frame().insert_top(frame);
    int press_cnt = 0;
    int click_count = 0;
    int press_pass = -1;
    frame._dispatcher.act = [&](Event &event) {
      if (event._type == Event::Type_MOUSE_BUTTON_PRESSED) {
        ++press_cnt;
        click_count = event._mouse._click_count;
        press_pass = event._pass;
        event.block();
        primitive._green_flag.store(true);
        VideoThread::use_instance().invalidate(view, SQUARE);
      }
    };
    const XWindow child = XWindow(view.get_system_view());
    ASSERT_TRUE(conn.wait_viewable(child));
    VideoThread::use_instance().invalidate(view, Rect(0, 0, 200, 150));
    Bitmap shot;
    const auto pixel_is = [&](unsigned x, unsigned y, uint32_t word) {
      return shot.get_width() > x && shot.get_height() > y && shot(x, y).word() == word;
    };
    ASSERT_TRUE(kiv::test::wait_until(
        [&] {
          return conn.screenshot(child, shot, "GuiWindowsEndToEnd_red") && pixel_is(70, 70, 0xFFFF0000u) &&
                 pixel_is(10, 10, 0xFFFFFFFFu);
        },
        test::X11_DEADLINE_S));
    const auto pump_until = [&](const std::function<bool()> &pred) {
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
    };
    conn.move_pointer(70, 70);
    conn.button(1, true);
    conn.button(1, false);
    ASSERT_TRUE(pump_until([&] { return press_cnt >= 1; }));
    EXPECT_EQ(press_cnt, 1);
    EXPECT_EQ(click_count, 1);
    EXPECT_EQ(press_pass, Event::Pass_SPATIAL);
    ASSERT_TRUE(kiv::test::wait_until(
        [&] {
          return conn.screenshot(child, shot, "GuiWindowsEndToEnd_green") && pixel_is(70, 70, 0xFF00FF00u) &&
                 pixel_is(41, 41, 0xFF00FF00u) && pixel_is(98, 98, 0xFF00FF00u);
        },
        test::X11_DEADLINE_S));
    EXPECT_TRUE(pixel_is(10, 10, 0xFFFFFFFFu));
    EXPECT_TRUE(pixel_is(39, 70, 0xFFFFFFFFu));
    EXPECT_TRUE(pixel_is(100, 70, 0xFFFFFFFFu));
    EXPECT_TRUE(pixel_is(150, 120, 0xFFFFFFFFu));
    // A window over the view and gone: the view hears of it and draws again.
    PresenterX11 *presenter_ptr = view.use_impl().get_x11_presenter();
    ASSERT_NE(presenter_ptr, nullptr);
    const long presents_before = presenter_ptr->get_present_cnt();
    conn.cover_and_uncover(20, 20, 120, 100);
    ASSERT_TRUE(pump_until([&] { return presenter_ptr->get_present_cnt() > presents_before; }));
    ASSERT_TRUE(kiv::test::wait_until(
        [&] {
          return conn.screenshot(child, shot, "GuiWindowsEndToEnd_exposed") && pixel_is(70, 70, 0xFF00FF00u) &&
                 pixel_is(30, 30, 0xFFFFFFFFu) && pixel_is(10, 10, 0xFFFFFFFFu);
        },
        test::X11_DEADLINE_S));
    EXPECT_EQ(press_cnt, 1);
  }
  VideoThread::use_instance().stop();
  kiv::task::RunLoopGui &gui = kiv::task::RunLoopGui::use_instance();
  kiv::task::RunLoopManager::use_instance().pop_current(gui);
  gui.release();
}

} // namespace
} // namespace kiv::zarn
