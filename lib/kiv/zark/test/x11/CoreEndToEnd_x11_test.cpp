#include "kiv/zark/AutoPrimPtr.h"
#include "kiv/zark/Layer.h"
#include "kiv/zark/View.h"
#include "kiv/zark/private/TransactionMaster.h"
#include "kiv/zark/test/FillBox.h"
#include "kiv/zarn/Bitmap.h"
#include "kiv/zarn/test/ViewRig.h"
#include "kiv/zarn/test/x11/X11Kit.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace kiv::zark {
namespace {

using kiv::zarn::test::XConn;
using kiv::zarn::test::XWindow;
using kiv::zarw::Point;
using kiv::zarw::Size;
using test::FillBox;

constexpr uint32_t RED = 0xFFFF0000u;
constexpr uint32_t BLUE = 0xFF0000FFu;

// A shown 200 × 150 document window with one framework view under Xvfb,
// the clock held and the video thread running; the screen is read back
// through a connection of the test's own.
class ZarkCoreEndToEndX11 : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(kiv::zarn::plat::Display::use_instance().is_connected());
    TransactionMaster::use_instance();
    _hold = std::make_unique<kiv::sys::TimerReliable::Hold>(10.0);
    kiv::task::RunLoopManager::use_instance().push_current(kiv::task::RunLoopGui::use_instance());
    kiv::zarn::VideoThread::use_instance().run();
    _window.reset(kiv::zarn::Window::create_document_window("Mix"));
    _window->set_bounds(Size(200, 150));
    _window->set_origin(Point(0, 0));
    _window->show();
    _view = std::make_unique<kiv::zarn::View>(*_window);
    ASSERT_TRUE(_conn.wait_viewable(child()));
  }
  void TearDown() override {
    _view.reset();
    _window.reset();
    kiv::zarn::VideoThread::use_instance().stop();
    kiv::task::RunLoopGui &gui = kiv::task::RunLoopGui::use_instance();
    kiv::task::RunLoopManager::use_instance().pop_current(gui);
    gui.release();
    _hold.reset();
  }

  XWindow child() { return XWindow(_view->get_system_view()); }
  // Polls the window's pixels until pred holds of them (10 s at most).
  bool screen_shows(const std::string &name, const std::function<bool()> &pred) {
    return kiv::test::wait_until([&] { return _conn.screenshot(child(), _shot, name) && pred(); },
                                 kiv::zarn::test::X11_DEADLINE_S);
  }
  uint32_t pixel(unsigned int x, unsigned int y) const {
    return (x < _shot.get_width() && y < _shot.get_height()) ? _shot(x, y).word() : 0u;
  }
  // One more frame drawn, with the clock moved on by dt.
  void next_frame(double dt) {
    _hold->advance(dt);
    TransactionMaster::use_instance().send_wait_vbr();
  }

  std::unique_ptr<kiv::sys::TimerReliable::Hold> _hold;
  std::unique_ptr<kiv::zarn::Window> _window;
  std::unique_ptr<kiv::zarn::View> _view;
  XConn _conn;
  kiv::zarn::Bitmap _shot;
};

TEST_F(ZarkCoreEndToEndX11, ARedBoxIsShownInAViewWindowThenFadesToTheBackground) {
  View *view_ptr = View::create(*_view);
  view_ptr->run();
  // An opaque blue ground under everything: translucent drawing needs one.
  AutoPrimPtr<FillBox> ground(new FillBox(kiv::zarn::Color(1.f, 0.f, 0.f, 1.f)));
  ground->_size = Size(200, 150);
  view_ptr->use_layer().push_back(*ground);
  TransactionMaster::use_instance().send_wait_vbr();
  ASSERT_TRUE(screen_shows("ZarkCoreEndToEnd_ground", [&] { return pixel(30, 20) == BLUE && pixel(199, 149) == BLUE; }))
      << std::hex << pixel(30, 20);

  AutoPrimPtr<Layer> layer(new Layer);
  AutoPrimPtr<FillBox> box(new FillBox);
  view_ptr->use_layer().push_back(*layer);
  layer->push_back(*box);
  box->_size = Size(40, 30);
  box->_origin = Point(20, 10);
  TransactionMaster::use_instance().send_wait_vbr();
  EXPECT_TRUE(screen_shows("ZarkCoreEndToEnd_red", [&] {
    return pixel(20, 10) == RED && pixel(59, 39) == RED && pixel(59, 10) == RED && pixel(20, 39) == RED &&
           pixel(19, 10) == BLUE && pixel(60, 39) == BLUE && pixel(20, 40) == BLUE && pixel(20, 9) == BLUE;
  })) << std::hex << pixel(20, 10);

  box->_opacity.push(0.f, 0.25, &linear);
  // Run at the held time first, so that the fade starts there; then move on.
  TransactionMaster::use_instance().send_wait_vbr();
  next_frame(0.1);
  EXPECT_TRUE(screen_shows("ZarkCoreEndToEnd_fading", [&] { return pixel(30, 20) != RED && pixel(30, 20) != BLUE; }))
      << std::hex << pixel(30, 20);
  // Part way: red over blue, both showing.
  EXPECT_NE(0u, pixel(30, 20) & 0xFFu);
  EXPECT_NE(0u, pixel(30, 20) & 0xFF0000u);
  next_frame(0.1);
  next_frame(0.2);
  next_frame(0.1);
  EXPECT_TRUE(screen_shows("ZarkCoreEndToEnd_faded", [&] { return pixel(30, 20) == BLUE && pixel(59, 39) == BLUE; }))
      << std::hex << pixel(30, 20);
  kiv::zarn::test::OnVideoThread on_video;
  bool gone_flag = false;
  ASSERT_TRUE(on_video.run([&] { gone_flag = !box->is_visible() && !box->was_visible() && !box->is_animating(); }));
  EXPECT_TRUE(gone_flag);

  box.reset();
  ground.reset();
  layer.reset();
  view_ptr->clear();
  View::release(view_ptr);
  next_frame(0.1);
  EXPECT_TRUE(kiv::test::wait_until([] { return FillBox::_nbr_live.load() == 0; }));
}

} // namespace
} // namespace kiv::zark
