#include "kiv/zark/Animator.h"
#include "kiv/zark/Primitive.h"
#include "kiv/zark/private/TransactionMaster.h"
#include "kiv/zarn/DisplayClock.h"
#include "test_support/LogCapture.h"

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

std::vector<std::string> g_events;
int g_nbr_live = 0;

// Counts its life on the video thread.
class CountedPrim : public Primitive {
public:
  CountedPrim() {
    ++g_nbr_live;
    set_bounding_box(Rect(0, 0, 10, 5));
  }
  ~CountedPrim() override {
    --g_nbr_live;
    g_events.push_back("deleted");
  }
  void init_display() override { g_events.push_back("init_display"); }
  void restore_display() override { g_events.push_back("restore_display"); }
};

// Stands at the top of a tree: keeps what reaches it.
class TopPrim : public Primitive {
public:
  void invalidate(const Rect &rect, const Margin &margin) override { _rect_list.push_back({rect, margin}); }
  std::vector<std::pair<Rect, Margin>> _rect_list;
};

void event_proc(void *, uint32_t size, const void *data_ptr) {
  g_events.emplace_back(static_cast<const char *>(data_ptr), size);
}

class ZarkPrimitive : public ::testing::Test {
protected:
  void SetUp() override {
    TransactionMaster::use_instance();
    Animator::use_instance();
    Clock::use_instance().init(0.0);
    g_events.clear();
  }
  void frame() {
    _time += 0.1;
    TransactionMaster::use_instance().send();
    Clock::use_instance().tick(_time);
  }
  void note(const std::string &text) { TransactionMaster::record("test", &event_proc, nullptr, uint32_t(text.size()), text.data()); }
  // Attaches on the video thread, as a container's transaction would.
  static void attach_proc(void *obj_ptr, uint32_t, const void *data_ptr) {
    Primitive *parent_ptr = nullptr;
    std::memcpy(&parent_ptr, data_ptr, sizeof(parent_ptr));
    static_cast<Primitive *>(obj_ptr)->do_attach(*parent_ptr);
  }
  static void detach_proc(void *obj_ptr, uint32_t, const void *data_ptr) {
    Primitive *parent_ptr = nullptr;
    std::memcpy(&parent_ptr, data_ptr, sizeof(parent_ptr));
    static_cast<Primitive *>(obj_ptr)->do_detach(*parent_ptr);
  }
  void attach(Primitive &child, Primitive &parent) {
    Primitive *parent_ptr = &parent;
    TransactionMaster::record("test attach", &attach_proc, &child, sizeof(parent_ptr), &parent_ptr);
  }
  void detach(Primitive &child, Primitive &parent) {
    Primitive *parent_ptr = &parent;
    TransactionMaster::record("test detach", &detach_proc, &child, sizeof(parent_ptr), &parent_ptr);
  }
  void destroy(Primitive &prim) {
    prim.set_destroyable();
  }

  double _time = 0;
};

TEST_F(ZarkPrimitive, TheVideoThreadSeesInitDisplayThenTheInitialisationsFirst) {
  auto *prim_ptr = new CountedPrim;
  EXPECT_FALSE(prim_ptr->is_visible());
  prim_ptr->_origin = Point(3, 4);
  note("later");
  frame();
  ASSERT_EQ(2u, g_events.size());
  EXPECT_EQ("init_display", g_events[0]);
  EXPECT_EQ("later", g_events[1]);
  EXPECT_TRUE(prim_ptr->is_visible());
  EXPECT_EQ(Point(3, 4), prim_ptr->_origin.get_cur_value());
  destroy(*prim_ptr);
  frame();
  EXPECT_EQ(0, g_nbr_live);
}

TEST_F(ZarkPrimitive, CreatedAndMadeDestroyableInOneTransactionIsDeletedAtOnce) {
  auto *prim_ptr = new CountedPrim;
  EXPECT_EQ(1, g_nbr_live);
  destroy(*prim_ptr);
  frame();
  EXPECT_EQ((std::vector<std::string>{"init_display", "restore_display", "deleted"}), g_events);
  EXPECT_EQ(0, g_nbr_live);
}

TEST_F(ZarkPrimitive, TwoParentsAndInvalidationReachesTheTopByBoth) {
  TopPrim top;
  auto *a_ptr = new TopPrim;
  auto *b_ptr = new CountedPrim;
  auto *child_ptr = new CountedPrim;
  attach(*a_ptr, top);
  attach(*b_ptr, top);
  attach(*child_ptr, *a_ptr);
  attach(*child_ptr, *b_ptr);
  b_ptr->_origin = Point(100, 0);
  frame();
  ASSERT_EQ(2u, child_ptr->get_parent_ptr_arr().size());
  EXPECT_EQ(a_ptr, &child_ptr->get_parent());
  top._rect_list.clear();
  a_ptr->_rect_list.clear();
  child_ptr->do_invalidate(Rect(1, 1, 2, 2), Margin());
  ASSERT_EQ(1u, a_ptr->_rect_list.size());
  EXPECT_EQ(Rect(1, 1, 2, 2), a_ptr->_rect_list[0].first);
  ASSERT_EQ(1u, top._rect_list.size());
  EXPECT_EQ(Rect(101, 1, 2, 2), top._rect_list[0].first);
  detach(*child_ptr, *a_ptr);
  detach(*child_ptr, *b_ptr);
  destroy(*child_ptr);
  detach(*b_ptr, top);
  destroy(*b_ptr);
  detach(*a_ptr, top);
  destroy(*a_ptr);
  frame();
  EXPECT_EQ(0, g_nbr_live);
}

TEST_F(ZarkPrimitive, HidingInvalidatesOnceInTheTickThatAppliesIt) {
  TopPrim top;
  auto *prim_ptr = new CountedPrim;
  attach(*prim_ptr, top);
  frame();
  top._rect_list.clear();
  prim_ptr->_visibility = false;
  frame();
  ASSERT_EQ(1u, top._rect_list.size());
  EXPECT_EQ(Rect(0, 0, 10, 5), top._rect_list[0].first);
  EXPECT_FALSE(prim_ptr->is_visible());
  EXPECT_FALSE(prim_ptr->was_visible());
  prim_ptr->invalidate_all();
  prim_ptr->invalidate(Rect(0, 0, 1, 1), Margin());
  frame();
  EXPECT_EQ(1u, top._rect_list.size());
  detach(*prim_ptr, top);
  destroy(*prim_ptr);
  frame();
  EXPECT_EQ(0, g_nbr_live);
}

TEST_F(ZarkPrimitive, MovingInvalidatesTheOldAndTheNewRectangle) {
  TopPrim top;
  auto *prim_ptr = new CountedPrim;
  attach(*prim_ptr, top);
  frame();
  top._rect_list.clear();
  prim_ptr->_origin = Point(50, 0);
  frame();
  ASSERT_FALSE(top._rect_list.empty());
  EXPECT_EQ(Rect(0, 0, 10, 5), top._rect_list.front().first);
  EXPECT_EQ(Rect(50, 0, 10, 5), top._rect_list.back().first);
  detach(*prim_ptr, top);
  destroy(*prim_ptr);
  frame();
}

TEST_F(ZarkPrimitive, AnUnchangedBoundingBoxDoesNothingAndAChangeInvalidatesBoth) {
  TopPrim top;
  auto *prim_ptr = new CountedPrim;
  attach(*prim_ptr, top);
  frame();
  top._rect_list.clear();
  prim_ptr->set_bounding_box(Rect(0, 0, 10, 5));
  EXPECT_TRUE(top._rect_list.empty());
  prim_ptr->set_bounding_box(Rect(0, 0, 20, 5), Margin(1, 1, 1, 1));
  ASSERT_EQ(2u, top._rect_list.size());
  EXPECT_EQ(Rect(0, 0, 10, 5), top._rect_list[0].first);
  EXPECT_EQ(Rect(0, 0, 20, 5), top._rect_list[1].first);
  EXPECT_EQ(Margin(1, 1, 1, 1), top._rect_list[1].second);
  prim_ptr->set_no_bounding_box();
  EXPECT_FALSE(prim_ptr->has_bounding_box());
  top._rect_list.clear();
  prim_ptr->set_bounding_box(Rect(0, 0, 20, 5), Margin(1, 1, 1, 1));
  EXPECT_TRUE(prim_ptr->has_bounding_box());
  EXPECT_EQ(2u, top._rect_list.size());
  detach(*prim_ptr, top);
  destroy(*prim_ptr);
  frame();
}

TEST_F(ZarkPrimitive, NotDetachableWhileAnyParentRemains) {
  TopPrim top1;
  TopPrim top2;
  auto *prim_ptr = new CountedPrim;
  attach(*prim_ptr, top1);
  attach(*prim_ptr, top2);
  destroy(*prim_ptr);
  frame();
  EXPECT_TRUE(prim_ptr->is_destroyable());
  EXPECT_FALSE(prim_ptr->is_detachable());
  detach(*prim_ptr, top1);
  frame();
  EXPECT_FALSE(prim_ptr->is_detachable());
  detach(*prim_ptr, top2);
  frame();
  EXPECT_TRUE(prim_ptr->is_detachable());
  prim_ptr->do_destroy();
  EXPECT_EQ(0, g_nbr_live);
}

TEST_F(ZarkPrimitive, KeepAliveAnimatesForThatLong) {
  auto *prim_ptr = new CountedPrim;
  frame();
  EXPECT_FALSE(prim_ptr->is_animating());
  prim_ptr->keep_alive(0.25);
  frame();
  EXPECT_TRUE(prim_ptr->is_animating());
  frame();
  EXPECT_TRUE(prim_ptr->is_animating());
  frame();
  EXPECT_FALSE(prim_ptr->is_animating());
  destroy(*prim_ptr);
  frame();
  EXPECT_EQ(0, g_nbr_live);
}

TEST_F(ZarkPrimitive, StopRecordsAStopOfEveryProperty) {
  auto *prim_ptr = new CountedPrim;
  frame();
  prim_ptr->_origin.push(Point(10, 10), 1.0, &linear);
  frame();
  EXPECT_TRUE(prim_ptr->is_animating());
  prim_ptr->stop();
  frame();
  EXPECT_FALSE(prim_ptr->is_animating());
  const Point stopped = prim_ptr->_origin.get_cur_value();
  frame();
  EXPECT_EQ(stopped, prim_ptr->_origin.get_cur_value());
  destroy(*prim_ptr);
  frame();
}

TEST_F(ZarkPrimitive, ADeletedPrimitivesPropertiesLeaveTheAnimator) {
  auto *prim_ptr = new CountedPrim;
  prim_ptr->_origin.push(Point(10, 10), 1.0, &linear);
  frame();
  const size_t nbr_entries = Animator::use_instance().get_nbr_entries();
  EXPECT_GE(nbr_entries, 2u);
  destroy(*prim_ptr);
  frame();
  EXPECT_EQ(0, g_nbr_live);
  frame();
  EXPECT_EQ(0u, Animator::use_instance().get_nbr_entries());
}

TEST_F(ZarkPrimitive, NamesAreKeptAsGiven) {
  auto *prim_ptr = new CountedPrim;
  EXPECT_EQ(nullptr, prim_ptr->get_name());
  prim_ptr->set_name("ZarkPrimitive::_prim");
  EXPECT_STREQ("ZarkPrimitive::_prim", prim_ptr->get_name());
  destroy(*prim_ptr);
  frame();
}

// Built before the video thread ran: the transactions holding its first
// records are dropped when the thread starts, its first records are not.
TEST_F(ZarkPrimitive, APrimitiveWhoseFirstTransactionWasDroppedIsShownAndDeleted) {
  TopPrim top;
  auto *prim_ptr = new CountedPrim;
  prim_ptr->_origin = Point(5, 6);
  TransactionMaster::use_instance().send();
  auto *gone_ptr = new CountedPrim;
  gone_ptr->set_destroyable();
  TransactionMaster::use_instance().send();
  {
    kiv::test::LogCapture capture;
    Clock::use_instance().init(_time);
    EXPECT_TRUE(capture.contains("zark Transaction dropped"));
  }
  EXPECT_EQ(1, g_nbr_live);
  EXPECT_EQ((std::vector<std::string>{"init_display", "init_display", "restore_display", "deleted"}), g_events);
  EXPECT_TRUE(prim_ptr->is_visible());
  // The later assignment went with its transaction; the initial origin stays.
  EXPECT_EQ(Point(0, 0), prim_ptr->_origin.get_cur_value());
  attach(*prim_ptr, top);
  frame();
  EXPECT_FALSE(top._rect_list.empty());
  detach(*prim_ptr, top);
  destroy(*prim_ptr);
  frame();
  EXPECT_EQ(0, g_nbr_live);
}

} // namespace
} // namespace kiv::zark
