// Sticky notes: their size limits and resize drag, which is no undo step,
// and their text, which is.

#include "ContentRig.h"

#include "kiv/tessor/model/Sticky.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ContentRig;

struct StickyRig : ContentRig {
  Sticky *sticky = nullptr;

  explicit StickyRig(std::size_t track = 0) {
    client.session([&](Root &) {
      kiv::vorl::Args none;
      sticky = &dynamic_cast<Sticky &>(*tracks[track]->_temporal_event_coll.insert<Sticky>(none));
    });
    std::int64_t nbr = 0;
    client.use_root().cache_track_nbr(nbr);
  }

  std::string label() {
    std::string text;
    client.use_root().get_undo_annotation(text);
    return text;
  }

  // One resize drag: the deltas the note applied.
  std::pair<double, double> resize(double width_delta, double height_delta) {
    client.input([&](Root &) {
      EXPECT_TRUE(sticky->start_session());
      sticky->session_change_size(width_delta, height_delta);
      sticky->commit_session();
    });
    return {width_delta, height_delta};
  }
};

TEST(Sticky, ANewNoteIs150By130WithoutText) {
  StickyRig rig;
  EXPECT_EQ(rig.sticky->get_width(), 150.0);
  EXPECT_EQ(rig.sticky->get_height(), 130.0);
  EXPECT_EQ(rig.sticky->get_content(), "");
  const Range<double> width = rig.sticky->get_width_delta_range();
  EXPECT_EQ(width._min, -70.0);
  EXPECT_EQ(width._max, 150.0);
  const Range<double> height = rig.sticky->get_height_delta_range();
  EXPECT_EQ(height._min, -70.0);
  EXPECT_EQ(height._max, 170.0);
}

TEST(Sticky, AResizeStopsAtTheLimitsAndHandsBackWhatItApplied) {
  StickyRig rig;
  rig.client.session([&](Root &) { rig.sticky->ext_set_size(290.0, 100.0); });
  EXPECT_EQ(rig.resize(30.0, 0.0), std::make_pair(10.0, 0.0));
  EXPECT_EQ(rig.sticky->get_width(), 300.0);
  rig.client.session([&](Root &) { rig.sticky->ext_set_size(80.0, 61.0); });
  EXPECT_EQ(rig.resize(-5.0, -5.0), std::make_pair(0.0, -1.0));
  EXPECT_EQ(rig.sticky->get_width(), 80.0);
  EXPECT_EQ(rig.sticky->get_height(), 60.0);
}

TEST(Sticky, EachChangeOfOneDragAddsToTheLastAndTheDragIsNoUndoStep) {
  StickyRig rig;
  const std::string before = rig.label();
  rig.client.input([&](Root &) {
    ASSERT_TRUE(rig.sticky->start_session());
    EXPECT_FALSE(rig.sticky->start_session());
    double dw = 100.0;
    double dh = 0.0;
    rig.sticky->session_change_size(dw, dh);
    EXPECT_EQ(rig.sticky->get_width(), 250.0);
    dw = 100.0;
    rig.sticky->session_change_size(dw, dh);
    EXPECT_EQ(dw, 50.0);
    rig.sticky->commit_session();
  });
  EXPECT_EQ(rig.sticky->get_width(), 300.0);
  EXPECT_EQ(rig.label(), before);
}

TEST(Sticky, ADeltaThatIsNoNumberChangesNothing) {
  StickyRig rig;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(rig.resize(nan, 10.0), std::make_pair(0.0, 0.0));
  EXPECT_EQ(rig.sticky->get_width(), 150.0);
  EXPECT_EQ(rig.sticky->get_height(), 130.0);
}

TEST(Sticky, ARevertedDragLeavesTheSize) {
  StickyRig rig;
  rig.client.input([&](Root &) {
    ASSERT_TRUE(rig.sticky->start_session());
    double dw = 40.0;
    double dh = 40.0;
    rig.sticky->session_change_size(dw, dh);
    rig.sticky->revert_session();
  });
  EXPECT_EQ(rig.sticky->get_width(), 150.0);
  EXPECT_EQ(rig.sticky->get_height(), 130.0);
}

TEST(Sticky, ChangingTheTextIsOneUndoStep) {
  StickyRig rig;
  rig.client.input([&](Root &) { rig.sticky->tx_set_content("Bridge: softer"); });
  EXPECT_EQ(rig.sticky->get_content(), "Bridge: softer");
  EXPECT_EQ(rig.label(), "Change Sticky Content");
  std::string annotation;
  std::string selection;
  rig.client.input([&](Root &root) { EXPECT_EQ(root.undo(annotation, selection), 0); });
  EXPECT_EQ(rig.sticky->get_content(), "");
  // Inside another session nothing happens.
  rig.client.session([&](Root &) { rig.sticky->tx_set_content("x"); });
  EXPECT_EQ(rig.sticky->get_content(), "");
}

TEST(Sticky, ANoteOnTheLastTrackCannotMoveFurtherDown) {
  StickyRig rig(1);
  const std::int64_t count = rig.client.use_root().get_nbr_track();
  ASSERT_EQ(rig.sticky->get_track_nbr(), count - 1);
  Range<std::int64_t> range = Range<std::int64_t>::unbounded();
  rig.sticky->intersect_track_nbr_delta_range(range);
  EXPECT_EQ(range._max, 0);
  EXPECT_EQ(range._min, -(count - 1));
}

TEST(Sticky, ChangeTestsTellSizeAndText) {
  StickyRig rig;
  std::vector<std::pair<bool, bool>> seen;
  kiv::vorl::test::FunctionObserver observer;
  observer._on_changed = [&](kiv::vorl::Object &) {
    if (!rig.sticky->is_invalid()) {
      return;
    }
    seen.emplace_back(rig.sticky->size_changed(), rig.sticky->content_changed());
  };
  rig.client.bind(observer);
  rig.resize(10.0, 0.0);
  rig.client.input([&](Root &) { rig.sticky->tx_set_content("a"); });
  static kiv::vorl::test::FunctionObserver idle;
  rig.client.bind(idle);
  EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
}

} // namespace
