#include "kiv/sys/TimerReliable.h"
#include "kiv/zarn/DirectXEngine.h"
#include "kiv/zarn/VideoThread.h"
#include "kiv/zarn/View.h"
#include "kiv/zarn/Window.h"
#include "kiv/zarn/plat/DisplayHeadless.h"
#include "kiv/zarn/render/SoftDevice.h"
#include "kiv/zarn/test/ViewRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace kiv::zarn {
namespace {

using kiv::zarw::Rect;
using kiv::zarw::Size;

// One 100 × 100 view on a running video thread, drawn once; the held clock.
class ZarnDrawer : public ::testing::Test {
protected:
  ZarnDrawer() : _hold(20.0) {
    EXPECT_NE(plat::DisplayHeadless::use_installed(), nullptr);
    video().run();
    _window.reset(Window::create_document_window("Mix"));
    _window->set_bounds(Size(100, 100));
    _view = std::make_unique<View>(*_window);
    _primitive = std::make_unique<test::FillPrimitive>(*_view, _draw_log, 1, Color(1.0f, 0.0f, 0.0f));
    // The first frame may have come before the primitive: all of it is red
    // after this one.
    video().invalidate(*_view, Rect(0, 0, 100, 100));
    settle();
    _draw_log.take();
    video().take_recorded_sleeps();
  }
  ~ZarnDrawer() override {
    _primitive.reset();
    _view.reset();
    _window.reset();
    video().stop();
  }
  static VideoThread &video() { return VideoThread::use_instance(); }
  // The frame that answers draws what was invalid before it.
  static void settle() {
    video().request_vbr();
    video().wait_vbr();
  }
  // The drawer's list after invalidating the rectangles in one go, on the
  // video thread.
  std::vector<Rect> invalidate_all(const std::vector<Rect> &rect_list) {
    std::vector<Rect> listed;
    EXPECT_TRUE(_on_video.run([&] {
      for (const Rect &rect : rect_list) {
        _view->invalidate(rect);
      }
      listed = _view->use_impl().use_drawer().get_invalid_rect_arr();
    }));
    return listed;
  }
  SoftDevice *soft_device() {
    DirectXEngine *engine_ptr = _view->use_impl().use_drawer().get_engine_ptr();
    return (engine_ptr == nullptr) ? nullptr : dynamic_cast<SoftDevice *>(engine_ptr->get_d3d_device());
  }

  kiv::sys::TimerReliable::Hold _hold;
  test::OnVideoThread _on_video;
  test::DrawLog _draw_log;
  std::unique_ptr<Window> _window;
  std::unique_ptr<View> _view;
  std::unique_ptr<test::FillPrimitive> _primitive;
};

struct InvalidateCase {
  const char *what;
  std::vector<Rect> invalidated;
  std::vector<Rect> expected;
};

TEST_F(ZarnDrawer, InvalidRectanglesMergeWithTheFirstTheyOverlap) {
  const InvalidateCase cases[] = {
      {"overlapping ones merge", {Rect(10, 10, 20, 20), Rect(25, 25, 10, 10)}, {Rect(10, 10, 25, 25)}},
      {"a separate one is added",
       {Rect(10, 10, 20, 20), Rect(25, 25, 10, 10), Rect(50, 50, 10, 10)},
       {Rect(10, 10, 25, 25), Rect(50, 50, 10, 10)}},
      {"clipped to the view", {Rect(-10, -10, 20, 20)}, {Rect(0, 0, 10, 10)}},
      {"sharing an edge is no overlap", {Rect(0, 0, 10, 10), Rect(10, 0, 10, 10)},
       {Rect(0, 0, 10, 10), Rect(10, 0, 10, 10)}},
      {"empty and outside are dropped", {Rect(5, 5, 0, 10), Rect(100, 0, 10, 10), Rect(-20, 0, 20, 20)}, {}},
      {"fractions grow to whole pixels", {Rect(0.5f, 0.5f, 2, 2)}, {Rect(0, 0, 3, 3)}},
      {"a union is not merged again",
       {Rect(0, 0, 10, 10), Rect(30, 0, 10, 10), Rect(5, 0, 30, 5)},
       {Rect(0, 0, 35, 10), Rect(30, 0, 10, 10)}},
  };
  for (const InvalidateCase &c : cases) {
    EXPECT_EQ(invalidate_all(c.invalidated), c.expected) << c.what;
    // The next frame draws each listed rectangle once, clipped to it.
    settle();
    std::vector<Rect> drawn;
    for (const test::DrawRecord &record : _draw_log.take()) {
      drawn.push_back(record._clip);
    }
    EXPECT_EQ(drawn, c.expected) << c.what;
  }
}

TEST_F(ZarnDrawer, ANewSizeRedrawsTheWholeViewAndTheSameSizeNothing) {
  _window->set_bounds(Size(100, 100));
  settle();
  EXPECT_EQ(_draw_log.size(), 0u);
  _window->set_bounds(Size(60, 30));
  settle();
  const std::vector<test::DrawRecord> records = _draw_log.take();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]._clip, Rect(0, 0, 60, 30));
}

TEST_F(ZarnDrawer, OnlyTheInvalidRectanglesArePresentedAnew) {
  _primitive.reset();
  test::FillPrimitive green(*_view, _draw_log, 2, Color(0.0f, 1.0f, 0.0f));
  video().invalidate(*_view, Rect(20, 20, 10, 10));
  settle();
  const MemoryPresenter &presenter = _view->use_impl().get_memory_presenter();
  EXPECT_EQ(presenter.get_frame_pixel(25, 25), 0xFF00FF00u);
  EXPECT_EQ(presenter.get_frame_pixel(19, 25), 0xFFFF0000u);
  EXPECT_EQ(presenter.get_frame_pixel(30, 25), 0xFFFF0000u);
}

TEST_F(ZarnDrawer, WhileTheDeviceIsLostTheListGrowsAndIsDrawnInOneFrameAfterTheReset) {
  ASSERT_TRUE(_on_video.run([&] {
    soft_device()->simulate_device_lost(1000000);
    _view->invalidate(Rect(0, 0, 5, 5));
  }));
  // That frame drew, and its present found the device lost.
  settle();
  settle();
  EXPECT_EQ(_draw_log.take().size(), 1u);
  const std::vector<Rect> listed = invalidate_all({Rect(10, 10, 20, 20), Rect(25, 25, 10, 10), Rect(50, 50, 10, 10)});
  settle();
  EXPECT_EQ(listed, (std::vector<Rect>{Rect(10, 10, 25, 25), Rect(50, 50, 10, 10)}));
  // Nothing is drawn while the device is lost; each frame pauses 100 ms.
  EXPECT_EQ(_draw_log.size(), 0u);
  std::vector<int> sleeps = video().take_recorded_sleeps();
  EXPECT_NE(std::find(sleeps.begin(), sleeps.end(), 100), sleeps.end());
  EXPECT_EQ(invalidate_all({}), listed);
  // The device may come back: the reset's white buffer is redrawn whole, once.
  ASSERT_TRUE(_on_video.run([&] { soft_device()->simulate_device_lost(0); }));
  settle();
  settle();
  settle();
  const std::vector<test::DrawRecord> records = _draw_log.take();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]._clip, Rect(0, 0, 100, 100));
  EXPECT_EQ(_view->use_impl().get_memory_presenter().get_frame_pixel(99, 99), 0xFFFF0000u);
}

TEST_F(ZarnDrawer, TheDebugFlagFillsTheInvalidAreasBeforeThePrimitivesDrawOverThem) {
  ASSERT_TRUE(_on_video.run([&] {
    _view->use_impl().use_drawer().debug_toggle_show_invalid_rect();
    _view->invalidate(Rect(0, 0, 10, 10));
  }));
  settle();
  // The primitive drew over the debug fill.
  ASSERT_EQ(_draw_log.take().size(), 1u);
  EXPECT_EQ(_view->use_impl().get_memory_presenter().get_frame_pixel(5, 5), 0xFFFF0000u);
  ASSERT_TRUE(_on_video.run([&] { _view->use_impl().use_drawer().debug_toggle_show_invalid_rect(); }));
}

} // namespace
} // namespace kiv::zarn
