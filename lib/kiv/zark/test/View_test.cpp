#include "kiv/zark/View.h"

#include "kiv/zark/Animator.h"
#include "kiv/zark/AutoPrimPtr.h"
#include "kiv/zark/GraphicContext.h"
#include "kiv/zark/Layer.h"
#include "kiv/zark/TypeFloat.h"
#include "kiv/zark/private/TransactionMaster.h"
#include "kiv/zarn/test/ViewRig.h"
#include "test_support/LogCapture.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace kiv::zark {
namespace {

using kiv::zarw::Margin;
using kiv::zarw::Point;
using kiv::zarw::Rect;

std::atomic<int> g_nbr_live{0};

class Leaf : public virtual kiv::zark::Primitive {
public:
  Leaf() : _level(*this, &Leaf::nothing) {
    ++g_nbr_live;
    set_bounding_box(Rect(0, 0, 10, 10));
  }
  ~Leaf() override { --g_nbr_live; }
  void nothing() {}
  TypeFloat<Leaf> _level;
};

// Assigns a property at every batch's end, before the view sends.
class LayoutLike {
public:
  explicit LayoutLike(Leaf &leaf) : _leaf(leaf) {
    _observer.bind_post_process<LayoutLike, &LayoutLike::post_process>(*this);
    kiv::task::RunLoopGui::use_instance().add(_observer);
  }
  ~LayoutLike() { kiv::task::RunLoopGui::use_instance().remove(_observer); }
  void post_process() {
    _leaf._level = 42.f;
    _empty_before_send_flag = TransactionMaster::use_instance().use_main_thread_transaction().empty();
  }
  Leaf &_leaf;
  bool _empty_before_send_flag = true;
  kiv::task::Observer _observer{"test.LayoutLike"};
};

// Unbounded, so always drawn: notes the clip of every draw.
class ClipProbe : public virtual kiv::zark::Primitive {
public:
  ClipProbe() { set_no_bounding_box(); }
  void display(GraphicContext &context) override {
    std::lock_guard<std::mutex> lock(_mutex);
    _clip_list.push_back(context.get().get_clip_bounding_box());
  }
  bool drew() {
    std::lock_guard<std::mutex> lock(_mutex);
    return !_clip_list.empty();
  }
  bool saw(const Rect &rect) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (const Rect &r : _clip_list) {
      if (r == rect) {
        return true;
      }
    }
    return false;
  }
  std::mutex _mutex;
  std::vector<Rect> _clip_list;
};

class ZarkView : public ::testing::Test {
protected:
  ZarkView() { TransactionMaster::use_instance(); }
  kiv::zarn::test::ViewScope _scope;
};

TEST_F(ZarkView, ClearWithNothingRecordedStillSendsAndReturns) {
  View *view_ptr = View::create(_scope.view());
  view_ptr->run();
  view_ptr->clear();
  EXPECT_TRUE(TransactionMaster::use_instance().use_main_thread_transaction().empty());
  view_ptr->clear();
  View::release(view_ptr);
}

TEST_F(ZarkView, TheObserverSendsWhatAnOrderZeroObserverAssignedInTheSameBatch) {
  View *view_ptr = View::create(_scope.view());
  view_ptr->run();
  AutoPrimPtr<Leaf> leaf(new Leaf);
  view_ptr->use_layer().push_back(*leaf);
  {
    LayoutLike layout(*leaf);
    _scope.settle();
    // The assignment was recorded (not empty) and the view's send took it.
    EXPECT_FALSE(layout._empty_before_send_flag);
    EXPECT_TRUE(TransactionMaster::use_instance().use_main_thread_transaction().empty());
  }
  // The video value is read where it is written.
  kiv::zarn::test::OnVideoThread on_video;
  EXPECT_TRUE(kiv::test::wait_until([&] {
    float level = 0;
    return on_video.run([&] { level = leaf->_level.get_cur_value(); }) && level == 42.f;
  }));
  leaf.reset();
  view_ptr->clear();
  EXPECT_EQ(0, g_nbr_live.load());
  View::release(view_ptr);
}

TEST_F(ZarkView, AnInvalidationWithAMarginReachesTheFrameworkViewGrownOnAllSides) {
  View *view_ptr = View::create(_scope.view());
  view_ptr->run();
  AutoPrimPtr<ClipProbe> probe(new ClipProbe);
  view_ptr->use_layer().push_back(*probe);
  TransactionMaster::use_instance().send_wait_vbr();
  // The first whole-view redraw first: an invalidation still pending with it
  // would be drawn as part of the whole view.
  ASSERT_TRUE(kiv::test::wait_until([&] { return probe->drew(); }));
  kiv::zarn::test::OnVideoThread on_video;
  ASSERT_TRUE(on_video.run([&] { view_ptr->invalidate(Rect(20, 20, 10, 10), Margin(1, 2, 3, 4)); }));
  EXPECT_TRUE(kiv::test::wait_until([&] { return probe->saw(Rect(19, 18, 14, 16)); }));
  probe.reset();
  view_ptr->clear();
  View::release(view_ptr);
}

TEST_F(ZarkView, AfterClearNothingOfTheTreeRemains) {
  View *view_ptr = View::create(_scope.view());
  view_ptr->run();
  AutoPrimPtr<Layer> layer(new Layer);
  AutoPrimPtr<Leaf> leaf(new Leaf);
  view_ptr->use_layer().push_back(*layer);
  layer->push_back(*leaf);
  leaf->_origin.push(Point(50, 50), 100.0, &linear);
  TransactionMaster::use_instance().send();
  view_ptr->clear();
  EXPECT_TRUE(view_ptr->use_layer().use_children().empty());
  EXPECT_FALSE(view_ptr->is_animating());
  leaf.reset();
  layer.reset();
  View::release(view_ptr);
  // The release handed the last records over: the video thread ends them.
  EXPECT_TRUE(kiv::test::wait_until([] { return g_nbr_live.load() == 0; }));
}

TEST_F(ZarkView, AViewReleasedWithItsTreeAttachedClearsItFirst) {
  View *view_ptr = View::create(_scope.view());
  view_ptr->run();
  AutoPrimPtr<Leaf> leaf(new Leaf);
  view_ptr->use_layer().push_back(*leaf);
  TransactionMaster::use_instance().send();
  Layer *layer_ptr = &view_ptr->use_layer();
  kiv::zarn::test::OnVideoThread on_video;
  bool attached_flag = false;
  ASSERT_TRUE(on_video.run([&] { attached_flag = layer_ptr->get_parent_ptr_arr().size() == 1; }));
  EXPECT_TRUE(attached_flag);
  View::release(view_ptr);
  leaf.reset();
  TransactionMaster::use_instance().send();
  EXPECT_TRUE(kiv::test::wait_until([] { return g_nbr_live.load() == 0; }));
}

TEST_F(ZarkView, ClearGivesUpAfterTheCapWhenTheVideoThreadIsStuck) {
  View *view_ptr = View::create(_scope.view());
  view_ptr->run();
  auto &video_thread = kiv::zarn::VideoThread::use_instance();
  kiv::zarn::test::OnVideoThread on_video;
  kiv::sys::ThreadSync release_sync;
  // Holds the video thread inside one frame while clear waits.
  std::atomic<bool> held_flag{false};
  on_video.set_every_tick([&] {
    held_flag.store(true);
    release_sync.wait(20.0);
  });
  ASSERT_TRUE(kiv::test::wait_until([&] { return held_flag.load(); }));
  const double cap = video_thread.get_wait_cap();
  video_thread.set_wait_cap(0.1);
  {
    kiv::test::LogCapture capture;
    view_ptr->clear();
    EXPECT_TRUE(capture.contains("kiv::zark::View::clear()"));
  }
  video_thread.set_wait_cap(cap);
  on_video.set_every_tick(nullptr);
  release_sync.signal(1);
  view_ptr->clear();
  View::release(view_ptr);
}

} // namespace
} // namespace kiv::zark
