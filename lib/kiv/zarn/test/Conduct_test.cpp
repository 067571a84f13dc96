#include "FrameRig.h"

#include "kiv/zarn/FrameConduct.h"
#include "kiv/zarn/base/EventDispatcherStandard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiv::zarn {
namespace {

using kiv::zarn::test::RecordingView;
using kiv::zarw::Point;

class Selection : public ConductBase {
public:
  int _id = 0;
};
class Lasso : public Selection {};

class Spatial : public ConductBase {
public:
  bool is_spatial() const override { return true; }
  void invalidate() override { ++_invalidate_cnt; }
  void bind(Event & /*event*/) { ++_bind_cnt; }
  int _invalidate_cnt = 0;
  int _bind_cnt = 0;
};

struct Mark {
  int _x;
};
struct Tag {
  int _x;
};
struct Counted {
  int *_dtor_cnt_ptr;
  int _value;
  ~Counted() { ++*_dtor_cnt_ptr; }
};

// Reads conducts and payloads in its handlers.
class Probe : public Frame {
public:
  explicit Probe(const char *name) : Frame(name), _std(*this) {
    _std._custom.configure<Mark>(Event::Pass_SPATIAL, &Probe::on_mark);
    _std._custom.configure<Tag>(Event::Pass_SPATIAL, &Probe::on_tag);
    _std._custom.configure<Counted>(Event::Pass_SPATIAL, &Probe::on_counted);
    _std._conduct.configure<Selection>(Event::Pass_SPATIAL, &Probe::on_selection);
    _std._conduct.configure(Event::Pass_SPATIAL, &Probe::on_any_conduct);
    _std._conduct.configure(Event::Pass_CRUMB, &Probe::on_any_conduct_crumb);
    add(_std);
  }
  ~Probe() override {
    remove(_std);
    remove_from_parents();
  }
  void on_mark(Event &e) {
    _calls.push_back("mark " + std::to_string(static_cast<Mark &>(e._custom)._x));
    record(e);
  }
  void on_tag(Event &e) { _calls.push_back("tag " + std::to_string(e._custom.as<Tag>()._x)); }
  void on_counted(Event &e) { _calls.push_back("counted " + std::to_string(e._custom.as<Counted>()._value)); }
  void on_selection(Event & /*e*/) { _calls.push_back("selection"); }
  void on_any_conduct(Event & /*e*/) { _calls.push_back("none"); }
  void on_any_conduct_crumb(Event & /*e*/) { _calls.push_back("none crumb"); }
  void record(Event &e) {
    _selection = e.get<Selection>();
    _lasso = e.get<Lasso>();
    _spatial = e.get<Spatial>();
  }

  EventDispatcherStandard<Probe> _std;
  std::vector<std::string> _calls;
  Selection *_selection = nullptr;
  Lasso *_lasso = nullptr;
  Spatial *_spatial = nullptr;
};

void send_mark(RecordingView &view, int x) {
  view.event().reset();
  view.event()._type = Event::Type_CUSTOM_SENT;
  view.event()._custom.set(Mark{x});
  view.send(Event::Pass_SPATIAL);
  view.event()._custom.reset();
}

TEST(ZarnConduct, GetFindsTheInnermostConductOfExactlyThatClass) {
  RecordingView view;
  FrameConduct<Selection> outer("outer");
  FrameConduct<Selection> inner("inner");
  FrameConduct<Lasso> lasso("lasso");
  Probe outside("outside");
  Probe in_outer("in_outer");
  Probe in_inner("in_inner");
  Probe in_lasso("in_lasso");
  view.root().insert_top(outside);
  view.root().insert_top(outer);
  outer.insert_top(in_outer);
  outer.insert_top(inner);
  inner.insert_top(in_inner);
  view.root().insert_top(lasso);
  lasso.insert_top(in_lasso);
  send_mark(view, 1);
  EXPECT_EQ(outside._selection, nullptr);
  EXPECT_EQ(in_outer._selection, &outer.use());
  EXPECT_EQ(in_inner._selection, &inner.use());
  // A derived conduct is found by its own class only.
  EXPECT_EQ(in_lasso._selection, nullptr);
  EXPECT_EQ(in_lasso._lasso, &lasso.use());
  // Gone once the event left the frame.
  EXPECT_EQ(view.event().get<Selection>(), nullptr);
  outer.clear();
  inner.clear();
  lasso.clear();
}

TEST(ZarnConduct, ASpatialConductIsInvalidatedAtEachTranslationBelowButNotAtRestore) {
  RecordingView view;
  FrameConduct<Spatial> holder("holder");
  Frame child("child");
  Frame sibling("sibling");
  Probe leaf("leaf");
  child.set_origin(Point(1, 1));
  leaf.set_origin(Point(2, 2));
  view.root().insert_top(holder);
  holder.insert_top(sibling);
  holder.insert_top(child);
  child.insert_top(leaf);
  // Custom events are hit-tested in the spatial pass.
  view.event()._mouse._view_relative_location = Point(50, 50);
  view.event()._mouse.invalidate();
  send_mark(view, 1);
  EXPECT_EQ(leaf._spatial, &holder.use());
  EXPECT_EQ(holder.use()._bind_cnt, 1);
  // Set (1), into child (2), into leaf (3); sibling's subtree handles nothing
  // and is not entered.
  EXPECT_EQ(holder.use()._invalidate_cnt, 3);
  holder.clear();
  child.clear();
}

TEST(ZarnConduct, AChangeWithoutItsOwnEntryGoesToConductNone) {
  RecordingView view;
  Probe probe("probe");
  view.root().insert_top(probe);
  Selection selection;
  Lasso lasso;
  probe.post_conduct_changed_event(selection, Event::Direction_TOP_BOTTOM);
  probe.post_conduct_changed_event(lasso, Event::Direction_TOP_BOTTOM);
  view.deliver_posts();
  // Selection has its own spatial entry and the catch-all for the crumb pass.
  EXPECT_EQ(probe._calls, (std::vector<std::string>{"selection", "none crumb", "none", "none crumb"}));
  EXPECT_EQ(view.event()._conduct_change._type_info_ptr, nullptr);
}

TEST(ZarnConduct, PayloadsReachTheHandlerOfTheirOwnClassOnly) {
  RecordingView view;
  Probe probe("probe");
  view.root().insert_top(probe);
  probe.post(Mark{7}, Event::Direction_TOP_BOTTOM);
  probe.post(Tag{7}, Event::Direction_TOP_BOTTOM);
  probe.post(3.5, Event::Direction_TOP_BOTTOM);
  view.deliver_posts();
  EXPECT_EQ(probe._calls, (std::vector<std::string>{"mark 7", "tag 7"}));
}

TEST(ZarnConduct, ACountedPayloadIsDestroyedOncePerPosting) {
  RecordingView view;
  Probe probe("probe");
  view.root().insert_top(probe);
  int dtor_cnt = 0;
  {
    const Counted first{&dtor_cnt, 1};
    const Counted second{&dtor_cnt, 2};
    probe.post(first, Event::Direction_TOP_BOTTOM);
    probe.post(second, Event::Direction_BOTTOM_TOP);
    dtor_cnt = 0;
  }
  EXPECT_EQ(dtor_cnt, 2); // the two locals above
  dtor_cnt = 0;
  view.deliver_posts();
  EXPECT_EQ(probe._calls, (std::vector<std::string>{"counted 1", "counted 2"}));
  EXPECT_EQ(dtor_cnt, 2);
}

TEST(ZarnConduct, PostsWithoutAViewAreDropped) {
  RecordingView view;
  Probe loose("loose");
  Selection selection;
  loose.post(Mark{1}, Event::Direction_TOP_BOTTOM);
  loose.post_conduct_changed_event(selection, Event::Direction_TOP_BOTTOM);
  EXPECT_TRUE(view._custom_posts.empty());
  EXPECT_TRUE(view._conduct_posts.empty());
}

TEST(ZarnConduct, CustomCopiesKeepTheTypeAndResetRunsTheDestroyFunctionOnce) {
  int dtor_cnt = 0;
  Custom a;
  a.set(Counted{&dtor_cnt, 5});
  dtor_cnt = 0;
  Custom b(a);
  EXPECT_EQ(b.get_type_info_ptr(), &typeid(Counted));
  EXPECT_EQ(b.as<Counted>()._value, 5);
  b.reset();
  EXPECT_EQ(dtor_cnt, 1);
  EXPECT_EQ(b.get_type_info_ptr(), nullptr);
  b.reset();
  EXPECT_EQ(dtor_cnt, 1);
  a.set(Mark{2});
  EXPECT_EQ(dtor_cnt, 2);
  EXPECT_EQ(a.as<Mark>()._x, 2);
}

} // namespace
} // namespace kiv::zarn
