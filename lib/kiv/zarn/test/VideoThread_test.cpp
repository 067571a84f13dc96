#include "kiv/zarn/VideoThread.h"

#include "kiv/sys/ThreadSync.h"
#include "kiv/sys/TimerReliable.h"
#include "kiv/zarn/DisplayClock.h"
#include "kiv/zarn/Font.h"
#include "kiv/zarn/FontManager.h"
#include "kiv/zarn/View.h"
#include "kiv/zarn/Window.h"
#include "kiv/zarn/plat/DisplayHeadless.h"
#include "kiv/zarn/render/SoftDevice.h"
#include "kiv/zarn/test/ViewRig.h"
#include "test_support/LogCapture.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace kiv::zarn {
namespace {

using kiv::sys::TimerReliable;

// Records the clock's calls from the video thread; optionally holds each tick
// until the test lets the frame go on.
class FrameProbe : public ClockListener {
public:
  FrameProbe() { Clock::use_instance().add(*this, Clock::STAGE_FRAME_RATE); }
  ~FrameProbe() override {
    _gate_flag.store(false);
    _go_sync.signal(1);
    Clock::use_instance().remove(*this);
  }
  void init(double time) override {
    std::lock_guard<std::mutex> lock(_mutex);
    _init_time_list.push_back(time);
  }
  void tick(double time) override {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _tick_time_list.push_back(time);
    }
    if (on_tick) {
      on_tick();
    }
    if (_gate_flag.load()) {
      _entered_sync.signal(1);
      _go_sync.wait(10.0);
    }
  }
  std::size_t nbr_ticks() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _tick_time_list.size();
  }
  std::vector<double> tick_times() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _tick_time_list;
  }
  std::vector<double> init_times() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _init_time_list;
  }
  // From now on each tick waits for release(); true once the thread sits in a
  // tick.
  bool close_gate() {
    _gate_flag.store(true);
    return !_entered_sync.wait(10.0);
  }
  // Lets the held frame go on; true once the next frame's tick holds.
  bool step() {
    _go_sync.signal(1);
    return !_entered_sync.wait(10.0);
  }
  void open_gate() {
    _gate_flag.store(false);
    _go_sync.signal(1);
  }
  std::function<void()> on_tick; // set before the thread runs

private:
  mutable std::mutex _mutex;
  std::vector<double> _tick_time_list;
  std::vector<double> _init_time_list;
  std::atomic<bool> _gate_flag{false};
  kiv::sys::ThreadSync _entered_sync;
  kiv::sys::ThreadSync _go_sync;
};

class FiftyHertzSystem : public SoftSystem {
protected:
  HRESULT do_get_adapter_display_mode(uint32_t /*adapter*/, DisplayMode &mode) const override {
    mode.width = 1280;
    mode.height = 800;
    mode.refresh_rate = 50;
    return D3D_OK;
  }
};

// A system whose devices cannot be made.
class NoDeviceSystem : public SoftSystem {
protected:
  HRESULT do_create_device(uint32_t /*adapter*/, Presenter & /*window*/, uint32_t /*behaviour_flags*/,
                           D3DPRESENT_PARAMETERS & /*params*/, std::unique_ptr<RenderDevice> & /*device*/) override {
    return D3DERR_NOTAVAILABLE;
  }
};

// Each test leaves the thread stopped and the settings as they were.
class ZarnVideoThread : public ::testing::Test {
protected:
  ZarnVideoThread() : _hold(10.0) { video().take_recorded_sleeps(); }
  ~ZarnVideoThread() override {
    probe.open_gate();
    video().stop();
    video().set_nbr_skip_frame(0);
    video().set_wait_cap(VideoThread::DEFAULT_WAIT_CAP);
    video().set_render_system_factory(nullptr);
  }
  static VideoThread &video() { return VideoThread::use_instance(); }
  // The sleeps of the frames run so far, after waiting for at least n ticks.
  std::vector<int> sleeps_after_ticks(std::size_t n) {
    EXPECT_TRUE(kiv::test::wait_until([&] { return probe.nbr_ticks() >= n; }));
    return video().take_recorded_sleeps();
  }

  // Views of a document window on the headless display, made and gone
  // while the thread runs.
  std::unique_ptr<Window> make_window() {
    EXPECT_NE(plat::DisplayHeadless::use_installed(), nullptr);
    std::unique_ptr<Window> window(Window::create_document_window("Mix"));
    window->set_bounds(kiv::zarw::Size(100, 50));
    return window;
  }
  // Both views have been drawn once and nothing is invalid.
  void settle() {
    video().request_vbr();
    video().wait_vbr();
  }

  TimerReliable::Hold _hold;
  // Made after the hold and gone before it; the thread is stopped first.
  FrameProbe probe;
  test::OnVideoThread on_video;
  test::DrawLog draw_log;
};

// Two views whose primitives are numbered by address: 1 the lower.
struct ViewPair {
  explicit ViewPair(Window &window, test::DrawLog &log)
      : first(std::make_unique<View>(window)), second(std::make_unique<View>(window)) {
    if (second.get() < first.get()) {
      std::swap(first, second);
    }
    first_primitive = std::make_unique<test::FillPrimitive>(*first, log, 1, Color(1.0f, 0.0f, 0.0f));
    second_primitive = std::make_unique<test::FillPrimitive>(*second, log, 2, Color(0.0f, 0.0f, 1.0f));
  }
  std::unique_ptr<View> first;
  std::unique_ptr<View> second;
  std::unique_ptr<test::FillPrimitive> first_primitive;
  std::unique_ptr<test::FillPrimitive> second_primitive;
};

TEST_F(ZarnVideoThread, FrameTimeIsTheHeldTimePlusTheRefreshPeriod) {
  video().run();
  ASSERT_TRUE(video().is_running());
  ASSERT_TRUE(kiv::test::wait_until([&] { return probe.nbr_ticks() >= 2; }));
  video().stop();
  EXPECT_FALSE(video().is_running());
  // The soft system knows no display rate: 60 Hz.
  EXPECT_DOUBLE_EQ(probe.init_times().back(), 10.0 + 1.0 / 60.0);
  for (double time : probe.tick_times()) {
    EXPECT_DOUBLE_EQ(time, 10.0 + 1.0 / 60.0);
  }
}

TEST_F(ZarnVideoThread, TheDisplayModeRateSetsTheFramePeriod) {
  video().set_render_system_factory([] { return std::make_unique<FiftyHertzSystem>(); });
  video().run();
  ASSERT_TRUE(kiv::test::wait_until([&] { return probe.nbr_ticks() >= 1; }));
  _hold.advance(1.0);
  ASSERT_TRUE(kiv::test::wait_until([&] {
    const std::vector<double> times = probe.tick_times();
    return times.back() > 11.0;
  }));
  video().stop();
  EXPECT_DOUBLE_EQ(probe.tick_times().front(), 10.02);
  EXPECT_DOUBLE_EQ(probe.tick_times().back(), 11.02);
}

TEST_F(ZarnVideoThread, WithNoViewEachFrameTicksAndSleepsFiveMs) {
  video().run();
  const std::vector<int> sleeps = sleeps_after_ticks(5);
  video().stop();
  ASSERT_GE(sleeps.size(), 4u);
  EXPECT_TRUE(std::all_of(sleeps.begin(), sleeps.end(), [](int ms) { return ms == 5; }));
}

TEST_F(ZarnVideoThread, ASkipCountOfTwoAtSixtyHertzAddsThirtyThreeMsPerFrame) {
  video().run();
  ASSERT_TRUE(probe.close_gate());
  video().set_nbr_skip_frame(2);
  video().take_recorded_sleeps();
  ASSERT_TRUE(probe.step());
  ASSERT_TRUE(probe.step());
  EXPECT_EQ(video().take_recorded_sleeps(), (std::vector<int>{5, 33, 5, 33}));
  video().set_nbr_skip_frame(-1);
  ASSERT_TRUE(probe.step());
  video().set_nbr_skip_frame(0);
  ASSERT_TRUE(probe.step());
  EXPECT_EQ(video().take_recorded_sleeps(), (std::vector<int>{5, 5}));
  probe.open_gate();
}

TEST_F(ZarnVideoThread, ThreeVbrRequestsBeforeOneFrameAreAnsweredOverThreeFrames) {
  video().run();
  ASSERT_TRUE(probe.close_gate());
  video().request_vbr();
  video().request_vbr();
  video().request_vbr();
  // The held frame has not run its requests yet; each step runs one frame
  // to its end and holds the next at its tick.
  ASSERT_TRUE(probe.step());
  video().wait_vbr();
  const std::size_t ticks_at_first = probe.nbr_ticks();
  ASSERT_TRUE(probe.step());
  video().wait_vbr();
  ASSERT_TRUE(probe.step());
  video().wait_vbr();
  EXPECT_EQ(probe.nbr_ticks(), ticks_at_first + 2);
  // No fourth answer was given: a capped wait gives up.
  video().set_wait_cap(0.05);
  kiv::test::LogCapture log;
  ASSERT_TRUE(probe.step());
  video().wait_vbr();
  EXPECT_TRUE(log.contains("Gave up waiting for the video thread"));
  probe.open_gate();
}

TEST_F(ZarnVideoThread, StopReturnsAfterTheBodyEndedAndTheThreadRunsAgain) {
  video().run();
  ASSERT_TRUE(kiv::test::wait_until([&] { return probe.nbr_ticks() >= 1; }));
  video().stop();
  EXPECT_FALSE(video().is_running());
  const std::size_t inits_before = probe.init_times().size();
  const std::size_t ticks_after_stop = probe.nbr_ticks();
  // Nothing ticks a stopped thread's clock; a new run initialises it again.
  _hold.advance(0.5);
  video().run();
  ASSERT_TRUE(kiv::test::wait_until([&] { return probe.nbr_ticks() > ticks_after_stop; }));
  video().stop();
  const std::vector<double> inits = probe.init_times();
  ASSERT_EQ(inits.size(), inits_before + 1);
  EXPECT_DOUBLE_EQ(inits.back(), 10.5 + 1.0 / 60.0);
}

TEST_F(ZarnVideoThread, WaitsOnAStoppedThreadGiveUpAfterTheCap) {
  kiv::test::LogCapture log;
  video().set_wait_cap(0.05);
  video().wait_vbr();
  video().stop();
  EXPECT_TRUE(log.contains("kiv::zarn::VideoThread::wait_vbr(): Gave up waiting for the video thread."));
  EXPECT_FALSE(video().is_running());
}

TEST_F(ZarnVideoThread, BlockingCallsOnTheVideoThreadAreRefused) {
  kiv::test::LogCapture log;
  std::atomic<int> nbr_refused{0};
  probe.on_tick = [&] {
    if (nbr_refused.load() == 0) {
      VideoThread::use_instance().wait_vbr();
      VideoThread::use_instance().stop();
      VideoThread::use_instance().run();
      nbr_refused.store(1);
    }
  };
  video().run();
  ASSERT_TRUE(kiv::test::wait_until([&] { return nbr_refused.load() == 1; }));
  EXPECT_TRUE(video().is_running());
  video().stop();
  EXPECT_TRUE(log.contains("VideoThread::wait_vbr(): Refused on the video thread."));
  EXPECT_TRUE(log.contains("VideoThread::stop(): Refused on the video thread."));
  EXPECT_TRUE(log.contains("VideoThread::run(): Refused on the video thread."));
}

TEST_F(ZarnVideoThread, ARenderSystemThatCannotBeMadeFailsTheRun) {
  kiv::test::LogCapture log;
  video().set_render_system_factory([] { return std::unique_ptr<RenderSystem>(); });
  EXPECT_THROW(video().run(), std::runtime_error);
  EXPECT_FALSE(video().is_running());
  EXPECT_TRUE(log.contains("VideoThread::run(): The render system could not be made."));
  // The next run with a working system starts.
  video().set_render_system_factory(nullptr);
  video().run();
  EXPECT_TRUE(video().is_running());
}

TEST_F(ZarnVideoThread, TwoViewsAreDrawnEveryFrameTheLowerAddressFirst) {
  video().run();
  std::unique_ptr<Window> window = make_window();
  {
    ViewPair views(*window, draw_log);
    settle();
    draw_log.take();
    on_video.set_every_tick([&] {
      views.first->invalidate(kiv::zarw::Rect(0, 0, 10, 10));
      views.second->invalidate(kiv::zarw::Rect(0, 0, 10, 10));
    });
    ASSERT_TRUE(kiv::test::wait_until([&] { return draw_log.size() >= 6; }));
    on_video.set_every_tick(nullptr);
    settle();
    const std::vector<test::DrawRecord> records = draw_log.take();
    ASSERT_EQ(records.size() % 2, 0u);
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i]._id, (i % 2 == 0) ? 1 : 2) << "draw " << i;
    }
  }
  video().stop();
}

TEST_F(ZarnVideoThread, WithNothingInvalidAFramePresentsNothingAndSleepsOneMsPerView) {
  video().run();
  std::unique_ptr<Window> window = make_window();
  {
    ViewPair views(*window, draw_log);
    settle();
    ASSERT_TRUE(probe.close_gate());
    const long first_presents = views.first->use_impl().get_memory_presenter().get_present_cnt();
    const long second_presents = views.second->use_impl().get_memory_presenter().get_present_cnt();
    EXPECT_GE(first_presents, 1);
    video().take_recorded_sleeps();
    ASSERT_TRUE(probe.step());
    ASSERT_TRUE(probe.step());
    EXPECT_EQ(video().take_recorded_sleeps(), (std::vector<int>{1, 1, 5, 1, 1, 5}));
    EXPECT_EQ(views.first->use_impl().get_memory_presenter().get_present_cnt(), first_presents);
    EXPECT_EQ(views.second->use_impl().get_memory_presenter().get_present_cnt(), second_presents);
    probe.open_gate();
  }
  video().stop();
}

TEST_F(ZarnVideoThread, EachAnsweredVbrRequestFollowsAFrameThatDrewEveryView) {
  video().run();
  std::unique_ptr<Window> window = make_window();
  {
    ViewPair views(*window, draw_log);
    settle();
    draw_log.take();
    ASSERT_TRUE(probe.close_gate());
    video().invalidate(*views.first, kiv::zarw::Rect(0, 0, 30, 20));
    video().invalidate(*views.second, kiv::zarw::Rect(50, 10, 20, 20));
    video().request_vbr();
    video().request_vbr();
    video().request_vbr();
    ASSERT_TRUE(probe.step());
    video().wait_vbr();
    const std::vector<test::DrawRecord> records = draw_log.take();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]._clip, kiv::zarw::Rect(0, 0, 30, 20));
    EXPECT_EQ(records[1]._clip, kiv::zarw::Rect(50, 10, 20, 20));
    // The thread holds the next frame at its tick: the presented frames are
    // still.
    const MemoryPresenter &first = views.first->use_impl().get_memory_presenter();
    const MemoryPresenter &second = views.second->use_impl().get_memory_presenter();
    EXPECT_EQ(first.get_frame_width(), 100u);
    EXPECT_EQ(first.get_frame_pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(second.get_frame_pixel(60, 20), 0xFF0000FFu);
    ASSERT_TRUE(probe.step());
    video().wait_vbr();
    ASSERT_TRUE(probe.step());
    video().wait_vbr();
    EXPECT_EQ(draw_log.size(), 0u);
    probe.open_gate();
  }
  video().stop();
}

TEST_F(ZarnVideoThread, UpdatePostsTheSizeTheViewHasWhenCalled) {
  video().run();
  std::unique_ptr<Window> window = make_window();
  {
    View view(*window);
    test::FillPrimitive primitive(view, draw_log, 1, Color(0.0f, 1.0f, 0.0f));
    settle();
    draw_log.take();
    window->set_bounds(kiv::zarw::Size(80, 40));
    settle();
    // A new size redraws the whole view.
    const std::vector<test::DrawRecord> records = draw_log.take();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]._clip, kiv::zarw::Rect(0, 0, 80, 40));
    EXPECT_EQ(view.use_impl().get_memory_presenter().get_frame_width(), 80u);
    EXPECT_EQ(view.use_impl().get_memory_presenter().get_frame_height(), 40u);
  }
  video().stop();
}

TEST_F(ZarnVideoThread, DeactivateReturnsOnceTheViewLeftTheDrawingSet) {
  video().run();
  std::unique_ptr<Window> window = make_window();
  {
    View view(*window);
    test::FillPrimitive primitive(view, draw_log, 1, Color(0.0f, 1.0f, 0.0f));
    settle();
    draw_log.take();
    video().deactivate(view);
    video().invalidate(view, kiv::zarw::Rect(0, 0, 10, 10));
    settle();
    settle();
    EXPECT_EQ(draw_log.size(), 0u);
  }
  video().stop();
}

TEST_F(ZarnVideoThread, AViewRemovedWithoutDeactivationIsNeverDrawnAgain) {
  video().run();
  std::unique_ptr<Window> window = make_window();
  auto view = std::make_unique<View>(*window);
  auto primitive = std::make_unique<test::FillPrimitive>(*view, draw_log, 1, Color(0.0f, 1.0f, 0.0f));
  video().invalidate(*view, kiv::zarw::Rect(0, 0, 10, 10));
  settle();
  ASSERT_GE(draw_log.take().size(), 1u);
  primitive.reset();
  // Straight from the drawing set: the next frames draw nothing and touch
  // nothing of it (the address sanitiser watches).
  view.reset();
  settle();
  settle();
  EXPECT_EQ(draw_log.size(), 0u);
  EXPECT_TRUE(window->use_window_impl().get_view_ptr_arr().empty());
  video().stop();
}

TEST_F(ZarnVideoThread, StopReleasesTheDrawingStateOfViewsStillThere) {
  video().run();
  std::unique_ptr<Window> window = make_window();
  View view(*window);
  settle();
  ASSERT_TRUE(view.use_impl().use_drawer().is_initialized());
  video().stop();
  EXPECT_FALSE(view.use_impl().use_drawer().is_initialized());
}

TEST_F(ZarnVideoThread, AViewBuiltWhileTheThreadIsStoppedRaises) {
  std::unique_ptr<Window> window = make_window();
  EXPECT_THROW(View view(*window), std::runtime_error);
  EXPECT_TRUE(window->use_window_impl().get_view_ptr_arr().empty());
}

TEST_F(ZarnVideoThread, AViewWhoseDeviceCannotBeMadeRaisesWithTheEnginesReason) {
  video().set_render_system_factory([] { return std::make_unique<NoDeviceSystem>(); });
  video().run();
  std::unique_ptr<Window> window = make_window();
  kiv::test::LogCapture log;
  try {
    View view(*window);
    ADD_FAILURE() << "the view was made";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "kiv::zarn::DirectXEngine::ctor: CreateDevice() failed.");
  }
  // The thread lives on and skips what it still held for the view.
  settle();
  EXPECT_TRUE(video().is_running());
  video().stop();
}

TEST_F(ZarnVideoThread, AViewsConstructionAndDestructionGiveUpAfterTheCap) {
  video().run();
  std::unique_ptr<Window> window = make_window();
  auto view = std::make_unique<View>(*window);
  settle();
  ASSERT_TRUE(probe.close_gate());
  kiv::test::LogCapture log;
  video().set_wait_cap(0.05);
  // The thread sits in a frame: the view's release is not answered.
  view.reset();
  EXPECT_TRUE(log.contains("kiv::zarn::View::dtor: Gave up waiting for the video thread."));
  EXPECT_THROW(View stuck(*window), std::runtime_error);
  EXPECT_TRUE(log.contains("kiv::zarn::View::ctor: Gave up waiting for the video thread."));
  video().set_wait_cap(VideoThread::DEFAULT_WAIT_CAP);
  probe.open_gate();
  // The thread goes on past the requests of both gone views.
  settle();
  settle();
  EXPECT_TRUE(video().is_running());
  video().stop();
}

} // namespace
} // namespace kiv::zarn

namespace kiv::zarn {
namespace {

TEST_F(ZarnVideoThread, BothThreadsOpenFontsAndStoppingLeavesNone) {
  auto &manager = FontManager::use_instance();
  for (int round = 0; round < 2; ++round) {
    video().run();
    const Font *ui_font_ptr = &manager.get_font("ArialUnicodeMS", 13);
    EXPECT_TRUE(ui_font_ptr->has_face());
    const Font *vt_font_ptr = nullptr;
    ASSERT_TRUE(on_video.run([&] { vt_font_ptr = &manager.get_font_for_thread(*ui_font_ptr); }));
    ASSERT_NE(nullptr, vt_font_ptr);
    EXPECT_NE(ui_font_ptr, vt_font_ptr);
    EXPECT_TRUE(vt_font_ptr->has_face());
    EXPECT_EQ(ui_font_ptr->get_ascent(), vt_font_ptr->get_ascent());
    EXPECT_EQ(2u, manager.get_nbr_fonts());
    video().stop();
    EXPECT_EQ(0u, manager.get_nbr_fonts()) << "round " << round;
  }
}

TEST_F(ZarnVideoThread, AViewGivingUpItsEngineDropsTheFontMasksMadeThere) {
  video().run();
  std::unique_ptr<Window> window = make_window();
  auto view_ptr = std::make_unique<View>(*window);
  settle();
  std::size_t nbr_masks_before = 0;
  const Font *font_ptr = nullptr;
  ASSERT_TRUE(on_video.run([&] {
    font_ptr = &FontManager::use_instance().get_font("ArialUnicodeMS", 13);
    DirectXEngine *engine_ptr = view_ptr->use_impl().use_drawer().get_engine_ptr();
    ASSERT_NE(nullptr, engine_ptr);
    auto &engine = *engine_ptr;
    kiv::zarw::Point offset;
    font_ptr->get_glyphs(engine).get_glyph_mask(offset, font_ptr->get_gid('K'));
    nbr_masks_before = font_ptr->get_glyphs(engine).size();
  }));
  EXPECT_EQ(1u, nbr_masks_before);
  // The view's end restores its engine on the video thread.
  view_ptr.reset();
  std::size_t nbr_engines_after = 1;
  ASSERT_TRUE(on_video.run([&] { nbr_engines_after = font_ptr->get_nbr_engines(); }));
  EXPECT_EQ(0u, nbr_engines_after);
  video().stop();
}

} // namespace
} // namespace kiv::zarn
