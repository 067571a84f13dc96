#include "kiv/zark/Animator.h"
#include "kiv/zark/AutoPrimPtr.h"
#include "kiv/zark/GraphicContext.h"
#include "kiv/zark/Layer.h"
#include "kiv/zark/private/TransactionMaster.h"
#include "kiv/zarn/Direct3d.h"
#include "kiv/zarn/DirectXContext.h"
#include "kiv/zarn/DirectXEngine.h"
#include "kiv/zarn/DisplayClock.h"
#include "kiv/zarn/render/Presenter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace kiv::zark {
namespace {

using kiv::zarn::Clock;
using kiv::zarw::Margin;
using kiv::zarw::Point;
using kiv::zarw::Rect;

int g_nbr_live = 0;
std::vector<std::string> g_drawn;

// A leaf of 10 x 10 that notes its drawing and its end.
class Leaf : public virtual Primitive {
public:
  explicit Leaf(std::string name) : _name(std::move(name)) {
    ++g_nbr_live;
    set_bounding_box(Rect(0, 0, 10, 10));
  }
  ~Leaf() override { --g_nbr_live; }
  void display(GraphicContext &) override { g_drawn.push_back(_name); }
  std::string _name;
};

// Keeps what reaches the top of the tree.
class Top : public Layer {
public:
  void invalidate(const Rect &rect, const Margin &margin) override { _rect_list.push_back({rect, margin}); }
  std::vector<std::pair<Rect, Margin>> _rect_list;
};

class ZarkContainer : public ::testing::Test {
protected:
  void SetUp() override {
    TransactionMaster::use_instance();
    Animator::use_instance();
    Clock::use_instance().init(0.0);
    g_drawn.clear();
    // The top is attached nowhere: it stands for the root.
    _top_ptr = new Top;
    frame();
  }
  void TearDown() override {
    _top_ptr->clear_immediate();
    frame();
    _top_ptr->set_destroyable();
    frame();
    EXPECT_EQ(0, g_nbr_live);
  }
  void frame(double dt = 0.1) {
    _time += dt;
    TransactionMaster::use_instance().send();
    Clock::use_instance().tick(_time);
  }
  std::vector<std::string> names(PrimitiveContainer &c) {
    std::vector<std::string> out;
    for (const auto &entry : c.use_children()) {
      auto *leaf_ptr = dynamic_cast<Leaf *>(entry.get_primitive_ptr());
      out.push_back(leaf_ptr != nullptr ? leaf_ptr->_name + (entry.is_dying() ? "+" : "") : "?");
    }
    return out;
  }

  Top *_top_ptr = nullptr;
  double _time = 0;
};

TEST_F(ZarkContainer, RecordedPayloadsHaveTheirSizes) {
  Leaf *leaf_ptr = new Leaf("a");
  const auto &tr = TransactionMaster::use_instance().use_main_thread_transaction();
  size_t before = tr.size();
  _top_ptr->push_back(*leaf_ptr);
  EXPECT_EQ(before + 28 + 8, tr.size());
  before = tr.size();
  _top_ptr->remove(*leaf_ptr);
  EXPECT_EQ(before + 28 + 9, tr.size());
  before = tr.size();
  _top_ptr->set_order_nbr(*leaf_ptr, 3);
  EXPECT_EQ(before + 28 + 12, tr.size());
  leaf_ptr->set_destroyable();
  frame();
}

TEST_F(ZarkContainer, PushBackOfAHeldChildRevivesAndMovesItToTheEndOnce) {
  AutoPrimPtr<Leaf> a(new Leaf("a"));
  AutoPrimPtr<Leaf> b(new Leaf("b"));
  _top_ptr->push_back(*a);
  _top_ptr->push_back(*b);
  frame();
  _top_ptr->push_back(*a);
  frame();
  EXPECT_EQ((std::vector<std::string>{"b", "a"}), names(*_top_ptr));
  EXPECT_EQ(1u, a->get_parent_ptr_arr().size());
  // Dying, then pushed again: alive at the end.
  b->_visibility.push(false, 1.0, &linear);
  _top_ptr->remove(*b);
  frame();
  EXPECT_EQ((std::vector<std::string>{"b+", "a"}), names(*_top_ptr));
  _top_ptr->push_back(*b);
  frame();
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), names(*_top_ptr));
  EXPECT_EQ(1u, b->get_parent_ptr_arr().size());
  frame(2.0);
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), names(*_top_ptr));
}

TEST_F(ZarkContainer, PushBackIntoAnotherContainerAddsAParent) {
  AutoPrimPtr<Layer> other(new Layer);
  AutoPrimPtr<Leaf> a(new Leaf("a"));
  _top_ptr->push_back(*other);
  _top_ptr->push_back(*a);
  other->push_back(*a);
  frame();
  EXPECT_EQ(2u, a->get_parent_ptr_arr().size());
  EXPECT_EQ(2u, _top_ptr->use_children().size());
}

TEST_F(ZarkContainer, RemovingAnAnimatingChildKeepsItDrawnUntilItsLastKeyFrameEnds) {
  AutoPrimPtr<Leaf> a(new Leaf("a"));
  _top_ptr->push_back(*a);
  frame();
  a->_origin.push(Point(10, 0), 0.5, &linear);
  a.reset();
  frame();
  EXPECT_EQ(1, g_nbr_live);
  EXPECT_EQ((std::vector<std::string>{"a+"}), names(*_top_ptr));
  EXPECT_TRUE(_top_ptr->is_animating());
  frame();
  EXPECT_EQ(1, g_nbr_live);
  frame(1.0);
  // The listeners tick in no set order: the container sees the end in the
  // frame that ends the key frame, or in the next one.
  frame();
  EXPECT_EQ(0, g_nbr_live);
  EXPECT_TRUE(_top_ptr->use_children().empty());
  EXPECT_FALSE(_top_ptr->is_animating());
}

TEST_F(ZarkContainer, KeepAliveKeepsADestroyableChildAttachedForThatLong) {
  AutoPrimPtr<Leaf> a(new Leaf("a"));
  _top_ptr->push_back(*a);
  frame();
  a->keep_alive(0.25);
  a.reset();
  frame();
  EXPECT_EQ((std::vector<std::string>{"a+"}), names(*_top_ptr));
  frame();
  EXPECT_EQ(1, g_nbr_live);
  // Past the quarter second; the container may see it one frame later.
  frame();
  frame();
  EXPECT_EQ(0, g_nbr_live);
  EXPECT_TRUE(_top_ptr->use_children().empty());
}

TEST_F(ZarkContainer, RemoveImmediateDetachesAtOnce) {
  AutoPrimPtr<Leaf> a(new Leaf("a"));
  _top_ptr->push_back(*a);
  frame();
  a->_origin.push(Point(10, 0), 5.0, &linear);
  _top_ptr->remove_immediate(*a);
  frame();
  EXPECT_TRUE(_top_ptr->use_children().empty());
  EXPECT_TRUE(a->get_parent_ptr_arr().empty());
  EXPECT_EQ(1, g_nbr_live);
}

TEST_F(ZarkContainer, ClearThenPushBackOfADyingChildRevivesIt) {
  AutoPrimPtr<Leaf> a(new Leaf("a"));
  AutoPrimPtr<Leaf> b(new Leaf("b"));
  _top_ptr->push_back(*a);
  _top_ptr->push_back(*b);
  frame();
  a->_origin.push(Point(10, 0), 1.0, &linear);
  _top_ptr->clear();
  _top_ptr->push_back(*a);
  frame();
  EXPECT_EQ((std::vector<std::string>{"a"}), names(*_top_ptr));
  frame(2.0);
  EXPECT_EQ((std::vector<std::string>{"a"}), names(*_top_ptr));
}

TEST_F(ZarkContainer, SortIsStableWithUnnumberedEntriesLast) {
  AutoPrimPtr<Leaf> leaf[5];
  const char *const name[5] = {"n", "x", "m", "y", "o"};
  for (int i = 0; i < 5; ++i) {
    leaf[i].reset(new Leaf(name[i]));
    _top_ptr->push_back(*leaf[i]);
  }
  leaf[1]->set_order_nbr(2);
  _top_ptr->set_order_nbr(*leaf[3], 1);
  leaf[2]->set_order_nbr(2);
  _top_ptr->sort();
  frame();
  EXPECT_EQ((std::vector<std::string>{"y", "x", "m", "n", "o"}), names(*_top_ptr));
}

TEST_F(ZarkContainer, IntercalateSlipsASubContainerBetweenOnlyOnce) {
  AutoPrimPtr<Leaf> a(new Leaf("a"));
  AutoPrimPtr<Leaf> b(new Leaf("b"));
  AutoPrimPtr<Layer> sub(new Layer);
  _top_ptr->push_back(*a);
  _top_ptr->push_back(*b);
  _top_ptr->intercalate(*sub);
  frame();
  ASSERT_EQ(1u, _top_ptr->use_children().size());
  EXPECT_EQ(sub.get(), _top_ptr->use_children().front().get_primitive_ptr());
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), names(*sub));
  EXPECT_EQ(sub.get(), &a->get_parent());
  EXPECT_EQ(1u, a->get_parent_ptr_arr().size());
  _top_ptr->intercalate(*sub);
  frame();
  EXPECT_EQ(1u, _top_ptr->use_children().size());
  EXPECT_EQ(2u, sub->use_children().size());
  _top_ptr->deintercalate(*sub);
  frame();
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), names(*_top_ptr));
  EXPECT_TRUE(sub->get_parent_ptr_arr().empty());
}

TEST_F(ZarkContainer, AnAutoPrimPtrResetRecordsRemovalThenDestroyable) {
  AutoPrimPtr<Leaf> a(new Leaf("a"));
  frame();
  const auto &tr = TransactionMaster::use_instance().use_main_thread_transaction();
  ASSERT_TRUE(tr.empty());
  a.reset();
  ASSERT_EQ(28u + 1u + 28u, tr.size());
  Transaction::Proc first;
  Transaction::Proc second;
  std::memcpy(&first, tr.use_data().data(), 8);
  std::memcpy(&second, tr.use_data().data() + 29, 8);
  EXPECT_EQ(&Primitive::do_remove_from_parents_proc, first);
  EXPECT_EQ(&Primitive::do_set_destroyable_proc, second);
  EXPECT_EQ(0, tr.use_data()[28]);
  frame();
  EXPECT_EQ(0, g_nbr_live);
}

TEST_F(ZarkContainer, AChildOnTwoParentsIsDeletedWithTheLastRemoval) {
  AutoPrimPtr<Layer> other(new Layer);
  Leaf *a_ptr = new Leaf("a");
  _top_ptr->push_back(*other);
  _top_ptr->push_back(*a_ptr);
  other->push_back(*a_ptr);
  frame();
  a_ptr->remove_from_parents();
  a_ptr->set_destroyable();
  frame();
  EXPECT_EQ(0, g_nbr_live);
  EXPECT_EQ(1u, _top_ptr->use_children().size());
  EXPECT_TRUE(other->use_children().empty());
}

TEST_F(ZarkContainer, LayersInvalidateEverythingOrOnlyTheirChildren) {
  AutoPrimPtr<Layer> fast(new Layer);
  AutoPrimPtr<Layer> slow(new Layer);
  slow->enable_fast_invalidate(false);
  AutoPrimPtr<Leaf> a(new Leaf("a"));
  slow->_origin = Point(5, 5);
  _top_ptr->push_back(*fast);
  _top_ptr->push_back(*slow);
  slow->push_back(*a);
  frame();
  _top_ptr->_rect_list.clear();
  fast->invalidate_all();
  ASSERT_EQ(1u, _top_ptr->_rect_list.size());
  EXPECT_EQ(Rect(-1e34f, -1e34f, 2e34f, 2e34f), _top_ptr->_rect_list[0].first);
  _top_ptr->_rect_list.clear();
  slow->invalidate_all();
  ASSERT_EQ(1u, _top_ptr->_rect_list.size());
  EXPECT_EQ(Rect(5, 5, 10, 10), _top_ptr->_rect_list[0].first);
}

// Drawing through a real device context clipped to (0, 0, 100, 100).
class ZarkContainerDisplay : public ZarkContainer {
protected:
  struct SoftSystem {
    SoftSystem() { kiv::zarn::Direct3d::use_instance().create(); }
    ~SoftSystem() { kiv::zarn::Direct3d::use_instance().release(); }
  } _soft_system;
  kiv::zarn::MemoryPresenter _presenter{128, 128};
  kiv::zarn::DirectXEngine _engine{_presenter};
  kiv::zarn::DirectXContext _device{_engine};
};

TEST_F(ZarkContainerDisplay, AChildTouchingTheClipEdgeIsNotDrawn) {
  _device.set_clip_rect(Rect(0, 0, 100, 100));
  AutoPrimPtr<Layer> layer(new Layer);
  AutoPrimPtr<Leaf> inside(new Leaf("inside"));
  AutoPrimPtr<Leaf> touching(new Leaf("touching"));
  AutoPrimPtr<Leaf> grown(new Leaf("grown"));
  AutoPrimPtr<Leaf> hidden(new Leaf("hidden"));
  layer->_origin = Point(10, 0);
  inside->_origin = Point(0, 0);
  touching->_origin = Point(90, 0);
  grown->_origin = Point(91, 0);
  // Grown by one pixel on the left, it overlaps.
  grown->set_bounding_box(Rect(0, 0, 10, 10), Margin(2, 0, 0, 0));
  hidden->_visibility = false;
  _top_ptr->push_back(*layer);
  for (Leaf *leaf_ptr : {inside.get(), touching.get(), grown.get(), hidden.get()}) {
    layer->push_back(*leaf_ptr);
  }
  frame();
  GraphicContext context(_device);
  _top_ptr->display(context);
  EXPECT_EQ((std::vector<std::string>{"inside", "grown"}), g_drawn);
  EXPECT_EQ(1u, context.get_stack_size());
}

} // namespace
} // namespace kiv::zark
