#include "FrameRig.h"

#include "kiv/zarn/AutoFramePtr.h"
#include "kiv/zarn/EventDispatcher.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <vector>

namespace kiv::zarn {
namespace {

using kiv::zarn::test::RecordingView;
using kiv::zarw::Margin;
using kiv::zarw::Point;
using kiv::zarw::Size;

class CountingFrame : public Frame {
public:
  explicit CountingFrame(const char *name = nullptr) : Frame(name) {}
  void layout_changed() override { ++_layout_cnt; }
  void mouse_target_lost(const Event & /*event*/) override { ++_target_lost_cnt; }
  void keyboard_focus_lost(const Event & /*event*/) override { ++_focus_lost_cnt; }
  void tick(Event & /*event*/) {}
  void tock(Event & /*event*/) {}
  int _layout_cnt = 0;
  int _target_lost_cnt = 0;
  int _focus_lost_cnt = 0;
};

// Calls a function for every event it sees.
class CallDispatcher : public EventDispatcher {
public:
  explicit CallDispatcher(std::function<void(Event &)> fnc) : _fnc(std::move(fnc)) {}

protected:
  void do_get_cnt(EventTypeCounter &counter) override { counter.add_custom_sent(Event::Pass_SPATIAL); }
  void do_dispatch(Event &event) override { _fnc(event); }

private:
  std::function<void(Event &)> _fnc;
};

void send_custom(RecordingView &view) {
  view.event().reset();
  view.event()._type = Event::Type_CUSTOM_SENT;
  view.send(Event::Pass_SPATIAL);
}

TEST(ZarnFrame, ANewFrameCoversTheWholePlane) {
  Frame f("f");
  EXPECT_EQ(f.get_bounds(), Size(FLT_MAX, FLT_MAX));
  EXPECT_EQ(f.get_origin(), Point::_zero);
  EXPECT_TRUE(f.is_active());
  EXPECT_STREQ(f.get_debug_name(), "f");
  Frame unnamed(nullptr);
  EXPECT_STREQ(unnamed.get_debug_name(), "<unnamed>");
}

TEST(ZarnFrame, SettingTheSameGeometryTwiceNotifiesOnce) {
  struct Case {
    const char *name;
    std::function<void(Frame &)> set;
  };
  const std::vector<Case> cases = {
      {"origin", [](Frame &f) { f.set_origin(Point(3, 4)); }},
      {"origin_x", [](Frame &f) { f.set_origin_x(3); }},
      {"relative origin", [](Frame &f) { f.set_relative_origin(Point(1, 2)); }},
      {"bounds", [](Frame &f) { f.set_bounds(Size(30, 40)); }},
      {"bounds_height", [](Frame &f) { f.set_bounds_height(40); }},
      {"margin", [](Frame &f) { f.set_margin(Margin(1, 2, 3, 4)); }},
      {"no clip", [](Frame &f) { f.set_no_clip(); }},
      {"deactivate", [](Frame &f) { f.deactivate(); }},
  };
  for (const Case &c : cases) {
    RecordingView view;
    CountingFrame f;
    view.root().insert_top(f);
    const int frame_before = f._layout_cnt;
    const int view_before = view._layout_cnt;
    c.set(f);
    c.set(f);
    EXPECT_EQ(f._layout_cnt, frame_before + 1) << c.name;
    EXPECT_EQ(view._layout_cnt, view_before + 1) << c.name;
    f.remove_from_parents();
  }
}

TEST(ZarnFrame, AFrameUnderTwoParentsStaysBoundUntilTheSecondRemoval) {
  RecordingView view;
  Frame a("a");
  Frame b("b");
  CountingFrame child("child");
  Frame grandchild("grandchild");
  child.insert_top(grandchild);
  view.root().insert_top(a);
  view.root().insert_top(b);
  a.insert_top(child);
  b.insert_top(child);
  EXPECT_EQ(child.get_view_cnt(), 2u);
  EXPECT_EQ(grandchild.get_view_cnt(), 2u);
  EXPECT_EQ(child.get_view_ptr(), &view);

  a.remove(child);
  EXPECT_EQ(child.get_view_cnt(), 1u);
  EXPECT_EQ(child.get_view_ptr(), &view);
  EXPECT_TRUE(view._unbound.empty());

  b.remove(child);
  EXPECT_EQ(child.get_view_cnt(), 0u);
  EXPECT_EQ(child.get_view_ptr(), nullptr);
  EXPECT_EQ(grandchild.get_view_ptr(), nullptr);
  // Descendants go first.
  ASSERT_EQ(view._unbound.size(), 2u);
  EXPECT_EQ(view._unbound[0], &grandchild);
  EXPECT_EQ(view._unbound[1], &child);
  EXPECT_TRUE(child.get_parent_frame_ptr_arr().empty());
  a.remove_from_parents();
  b.remove_from_parents();
}

TEST(ZarnFrame, TheLastUnbindingEndsCaptureAndFocus) {
  RecordingView view;
  Frame a("a");
  CountingFrame child("child");
  view.root().insert_top(a);
  a.insert_top(child);
  // The view records the event's path: put the child on it as a handler would.
  view.event().push(view.root());
  view.event().push(a);
  view.event().push(child);
  child.acquire_mouse_capture();
  child.acquire_keyboard_focus();
  view.event().pop();
  view.event().pop();
  view.event().pop();
  EXPECT_EQ(view.get_mouse_capture_frame_ptr(), &child);
  EXPECT_EQ(view.get_keyboard_focus_frame_ptr(), &child);

  a.remove(child);
  EXPECT_EQ(view.get_mouse_capture_frame_ptr(), nullptr);
  EXPECT_EQ(view.get_keyboard_focus_frame_ptr(), nullptr);
  EXPECT_EQ(child._target_lost_cnt, 1);
  EXPECT_EQ(child._focus_lost_cnt, 1);
  a.remove_from_parents();
}

TEST(ZarnFrame, RequestsWithoutAViewDoNothing) {
  CountingFrame f;
  f.acquire_mouse_capture();
  f.release_mouse_capture();
  f.take_mouse_capture();
  f.acquire_keyboard_focus();
  f.release_keyboard_focus();
  f.post_update_cursor();
  f.post(42, Event::Direction_TOP_BOTTOM);
  EXPECT_EQ(f.get_view_ptr(), nullptr);
}

TEST(ZarnFrame, TimersAskedBeforeBindingStartAtBindingInOrder) {
  RecordingView view;
  CountingFrame f;
  f.install_regular_timer<CountingFrame, &CountingFrame::tick>();
  f.install_one_shot_timer<CountingFrame, &CountingFrame::tock>(0.25);
  f.remove_timer<CountingFrame, &CountingFrame::tick>();
  EXPECT_TRUE(view._timer_calls.empty());

  view.root().insert_top(f);
  ASSERT_EQ(view._timer_calls.size(), 3u);
  EXPECT_EQ(view._timer_calls[0]._op, "regular");
  EXPECT_EQ(view._timer_calls[1]._op, "one_shot");
  EXPECT_EQ(view._timer_calls[1]._delay, 0.25);
  EXPECT_EQ(view._timer_calls[2]._op, "remove");
  // The queued remove names the delegate of the install, so it cancels it.
  EXPECT_EQ(view._timer_calls[2]._delegate, view._timer_calls[0]._delegate);
  EXPECT_NE(view._timer_calls[1]._delegate, view._timer_calls[0]._delegate);
  EXPECT_EQ(view._timer_calls[0]._delegate.get_receiver_ptr(), &f);

  // Bound: requests go straight to the view.
  f.install_regular_timer<CountingFrame, &CountingFrame::tock>();
  EXPECT_EQ(view._timer_calls.size(), 4u);
  f.remove_from_parents();
}

TEST(ZarnFrame, AChildRemovedFromAHandlerLeavesTheWalkValidUntilRecycle) {
  RecordingView view;
  Frame parent("parent");
  Frame first("first");
  Frame second("second");
  Frame third("third");
  view.root().insert_top(parent);
  parent.insert_top(first);
  parent.insert_top(second);
  parent.insert_top(third);
  std::vector<std::string> seen;
  // Top-bottom: third, second, first. Third removes second and itself.
  CallDispatcher d3([&](Event &) {
    seen.push_back("third");
    parent.remove(second);
    parent.remove(third);
  });
  CallDispatcher d2([&](Event &) { seen.push_back("second"); });
  CallDispatcher d1([&](Event &) { seen.push_back("first"); });
  third.add(d3);
  second.add(d2);
  first.add(d1);
  send_custom(view);
  EXPECT_EQ(seen, (std::vector<std::string>{"third", "first"}));
  EXPECT_EQ(parent.get_nbr_entries(), 3u);
  EXPECT_EQ(parent.find(second), parent.end());
  view.end_action();
  EXPECT_EQ(parent.get_nbr_entries(), 1u);
  parent.remove_from_parents();
}

TEST(ZarnFrame, SortFromAChildsHandlerEndsTheParentsWalkAfterThatChild) {
  RecordingView view;
  Frame parent("parent");
  Frame first("first");
  Frame second("second");
  view.root().insert_top(parent);
  parent.insert_top(first);
  parent.insert_top(second);
  std::vector<std::string> seen;
  CallDispatcher d2([&](Event &) {
    seen.push_back("second");
    second.set_order_nbr(0);
    first.set_order_nbr(1);
    parent.sort();
  });
  CallDispatcher d1([&](Event &) { seen.push_back("first"); });
  second.add(d2);
  first.add(d1);
  send_custom(view);
  EXPECT_EQ(seen, std::vector<std::string>{"second"});
  // Sorted: second at the bottom, first on top.
  EXPECT_EQ(&*parent.begin(), &second);
  EXPECT_EQ(&*parent.rbegin(), &first);
  second.remove(d2);
  seen.clear();
  send_custom(view);
  EXPECT_EQ(seen, std::vector<std::string>{"first"});
  parent.remove_from_parents();
}

TEST(ZarnFrame, SortIsStableAndPutsUnorderedChildrenLast) {
  Frame parent("parent");
  Frame a("a");
  Frame b("b");
  Frame c("c");
  Frame d("d");
  parent.insert_top(a);
  parent.insert_top(b);
  parent.insert_top(c);
  parent.insert_top(d);
  parent.set_order_nbr(c, 5);
  parent.set_order_nbr(a, 7);
  parent.set_order_nbr(d, 5);
  parent.sort();
  std::vector<Frame *> order;
  for (Frame &f : parent) {
    order.push_back(&f);
  }
  EXPECT_EQ(order, (std::vector<Frame *>{&c, &d, &a, &b}));
  parent.clear();
  FrameBin::use_instance().recycle();
}

TEST(ZarnFrame, DispatcherCountsReachEveryAncestorThroughEveryParent) {
  Frame top("top");
  Frame a("a");
  Frame b("b");
  Frame leaf("leaf");
  top.insert_top(a);
  top.insert_top(b);
  a.insert_top(leaf);
  b.insert_top(leaf);
  CallDispatcher d([](Event &) {});
  leaf.add(d);
  const int idx = EventTypeCounter::Base_CUSTOM_SENT;
  EXPECT_EQ(leaf.get_event_type_counter().get(idx), 1u);
  EXPECT_EQ(a.get_event_type_counter().get(idx), 1u);
  EXPECT_EQ(top.get_event_type_counter().get(idx), 2u);
  a.remove(leaf);
  EXPECT_EQ(top.get_event_type_counter().get(idx), 1u);
  leaf.remove(d);
  EXPECT_TRUE(top.get_event_type_counter().empty());
  EXPECT_TRUE(leaf.get_event_type_counter().empty());
  leaf.remove_from_parents();
  top.clear();
  FrameBin::use_instance().recycle();
}

TEST(ZarnFrame, AutoFramePtrReleasesIntoTheBinAndIgnoresTheSamePointer) {
  RecordingView view;
  AutoFramePtr<CountingFrame> ptr(new CountingFrame("held"));
  view.root().insert_top(*ptr);
  CountingFrame *first = ptr.get();
  ptr = first;
  EXPECT_FALSE(first->is_destroyed());
  EXPECT_EQ(first->get_parent_frame_ptr_arr().size(), 1u);

  ptr = new CountingFrame("next");
  EXPECT_TRUE(first->is_destroyed());
  EXPECT_TRUE(first->get_parent_frame_ptr_arr().empty());
  EXPECT_EQ(FrameBin::use_instance().get_nbr_destroyable(), 1u);
  // Still valid until the bin is recycled.
  EXPECT_STREQ(first->get_debug_name(), "held");
  view.end_action();
  EXPECT_EQ(FrameBin::use_instance().get_nbr_destroyable(), 0u);

  CountingFrame *plain = new CountingFrame("plain");
  AutoFramePtr<CountingFrame>::take_out(plain);
  EXPECT_EQ(plain, nullptr);
  view.end_action();
}

TEST(ZarnFrame, AFrameDeletedWhileInsertedLeavesItsParents) {
  RecordingView view;
  Frame parent("parent");
  view.root().insert_top(parent);
  auto *child = new CountingFrame("child");
  Frame grandchild("grandchild");
  parent.insert_top(*child);
  child->insert_top(grandchild);
  delete child;
  EXPECT_EQ(parent.begin(), parent.end());
  EXPECT_TRUE(grandchild.get_parent_frame_ptr_arr().empty());
  EXPECT_EQ(grandchild.get_view_ptr(), nullptr);
  // The purge that follows touches no freed frame.
  view.end_action();
  EXPECT_EQ(parent.get_nbr_entries(), 0u);
  parent.remove_from_parents();
}

TEST(ZarnFrame, TheKeyboardFocusChainSkipsAnUnboundFrame) {
  RecordingView view;
  Frame a("a");
  Frame b("b");
  Frame c("c");
  view.root().insert_top(a);
  view.root().insert_top(c);
  a.bind_next_keyboard_focus(b);
  b.bind_next_keyboard_focus(c);
  b.unbind_keyboard_focus();
  a.next_keyboard_focus();
  c.previous_keyboard_focus();
  EXPECT_EQ(view._focus_gifts, (std::vector<Frame *>{&c, &a}));
  a.remove_from_parents();
  c.remove_from_parents();
}

} // namespace
} // namespace kiv::zarn
