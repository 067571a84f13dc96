// Pattern instances: the loop over the core, the class they play, linked
// copies made singular, and the limits each drag of the selection meets.

#include "ContentRig.h"

#include "kiv/odbg/Debugger.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ContentRig;

constexpr double kTop = 1.9999999580429536e34;
constexpr double kBottom = -9.999999790214768e33;

using Limit = void (PatternInstance::*)(Range<double> &) const;

struct LimitCase {
  const char *name;
  Limit limit;
  double min;
  double max;
};

Range<double> limited(const PatternInstance &instance, Limit limit) {
  Range<double> range = Range<double>::unbounded();
  (instance.*limit)(range);
  return range;
}

// Every limit that needs the class.
const std::vector<std::pair<const char *, Limit>> &class_limits() {
  static const std::vector<std::pair<const char *, Limit>> limits = {
      {"core", &PatternInstance::intersect_core_duration_delta_range},
      {"loop_phase", &PatternInstance::intersect_loop_phase_delta_range},
      {"class_offset", &PatternInstance::intersect_class_offset_delta_range},
      {"resize_left", &PatternInstance::intersect_resize_left},
      {"resize_right", &PatternInstance::intersect_resize_right},
      {"resize_inner_left", &PatternInstance::intersect_resize_inner_left},
      {"resize_inner_right", &PatternInstance::intersect_resize_inner_right},
      {"loop_left", &PatternInstance::intersect_loop_left},
      {"loop_right", &PatternInstance::intersect_loop_right},
  };
  return limits;
}

TEST(PatternInstance, ThePhaseIsReducedIntoTheCoreAndTheInstanceLoopsWhenLongerThanIt) {
  ContentRig rig;
  PatternInstanceTape &instance = rig.add_instance(0, 0.0, 4.0, 0.0, -0.5);
  rig.client.session([&](Root &) { instance.ext_set_core_duration(1.0); });
  EXPECT_EQ(instance.get_loop_phase_unbounded(), -0.5);
  EXPECT_EQ(instance.get_loop_phase(), 0.5);
  EXPECT_TRUE(instance.is_looped());
  rig.client.session([&](Root &) { instance.ext_set_loop_phase(2.25); });
  EXPECT_EQ(instance.get_loop_phase(), 0.25);
  rig.client.session([&](Root &) { instance.ext_set_core_duration(4.0); });
  EXPECT_FALSE(instance.is_looped());
  EXPECT_EQ(instance.get_end(), 4.0);
  EXPECT_EQ(&instance.get_pattern_class(), rig.tape_class);
  EXPECT_EQ(instance.get_pattern_class_ref(), rig.tape_class->get_ref());
}

TEST(PatternInstance, WithoutItsClassThePhaseIsZeroAndEveryClassLimitForbidsTheDrag) {
  ContentRig rig;
  PatternInstanceTape &instance = rig.add_instance(0, 2.0, 4.0, 0.0, 0.5);
  rig.client.session([&](Root &) {
    instance.ext_set_core_duration(1.0);
    instance._class_ref = std::int64_t(987654321);
  });
  EXPECT_EQ(instance.get_loop_phase(), 0.0);
  for (const auto &[name, limit] : class_limits()) {
    const Range<double> range = limited(instance, limit);
    EXPECT_EQ(range._min, kTop) << name;
    EXPECT_EQ(range._max, kBottom) << name;
    EXPECT_TRUE(range.is_null()) << name;
  }
  kiv::test::LogCapture cap;
  EXPECT_THROW(instance.get_pattern_class(), std::bad_cast);
  EXPECT_THROW(static_cast<PatternInstance &>(instance).get_pattern_class(), std::bad_cast);
  bool found = false;
  for (const auto &line : cap.lines()) {
    if (line.text.find("PatternInstance::get_pattern_class () : no pattern class") != std::string::npos) {
      found = true;
      EXPECT_EQ(line.level, kiv::odbg::Debugger::Level_PANIC);
    }
  }
  EXPECT_TRUE(found);
}

TEST(PatternInstance, TheEdgesOfAOneBeatInstanceStayInsideIt) {
  ContentRig rig;
  PatternInstanceTape &instance = rig.add_instance(0, 2.0, 1.0, 0.25, 0.0);
  const LimitCase cases[] = {
      {"resize_left", &PatternInstance::intersect_resize_left, -0.25, 0.984375},
      {"resize_right", &PatternInstance::intersect_resize_right, -0.984375, kTop},
      {"resize_inner_right", &PatternInstance::intersect_resize_inner_right, -0.984375, 0.0},
  };
  for (const LimitCase &c : cases) {
    const Range<double> range = limited(instance, c.limit);
    EXPECT_EQ(range._min, c.min) << c.name;
    EXPECT_EQ(range._max, c.max) << c.name;
  }
}

TEST(PatternInstance, EachDragMeetsItsOwnLimits) {
  ContentRig rig;
  // D 4, K 1.5, phase 0.5, O 0.25, P 8.
  PatternInstanceTape &instance = rig.add_instance(0, 8.0, 4.0, 0.25, 0.5);
  rig.client.session([&](Root &) { instance.ext_set_core_duration(1.5); });
  const LimitCase cases[] = {
      {"duration", &PatternInstance::intersect_duration_delta_range, -2.0, kTop},
      {"core", &PatternInstance::intersect_core_duration_delta_range, -1.484375, kTop},
      {"loop_phase", &PatternInstance::intersect_loop_phase_delta_range, -2.0, kTop},
      {"class_offset", &PatternInstance::intersect_class_offset_delta_range, -0.25, 1.484375},
      {"resize_left", &PatternInstance::intersect_resize_left, -0.25, 1.484375},
      {"resize_right", &PatternInstance::intersect_resize_right, -3.984375, kTop},
      {"resize_inner_left", &PatternInstance::intersect_resize_inner_left, -0.25, 1.484375},
      {"resize_inner_right", &PatternInstance::intersect_resize_inner_right, -1.484375, 2.0},
      {"loop_left", &PatternInstance::intersect_loop_left, -8.0, 2.0},
      {"loop_right", &PatternInstance::intersect_loop_right, -2.0, kTop},
  };
  for (const LimitCase &c : cases) {
    const Range<double> range = limited(instance, c.limit);
    EXPECT_EQ(range._min, c.min) << c.name;
    EXPECT_EQ(range._max, c.max) << c.name;
  }
  // Narrowing only: a range already inside stays as it was.
  Range<double> inside(-0.1, 0.1);
  instance.intersect_class_offset_delta_range(inside);
  EXPECT_EQ(inside._min, -0.1);
  EXPECT_EQ(inside._max, 0.1);
}

TEST(PatternInstance, TheLoopsLeftEdgeLeavesTheLastWholeTurn) {
  ContentRig rig;
  PatternInstanceTape &instance = rig.add_instance(0, 5.0, 4.0, 0.0, 0.0);
  rig.client.session([&](Root &) { instance.ext_set_core_duration(1.0); });
  Range<double> range = limited(instance, &PatternInstance::intersect_loop_left);
  EXPECT_EQ(range._min, -5.0);
  EXPECT_EQ(range._max, 3.0);
  // Less than two turns: n is 0 and the edge may move by the phase only.
  rig.client.session([&](Root &) {
    instance.ext_set_duration(1.5);
    instance.ext_set_loop_phase(0.25);
  });
  range = limited(instance, &PatternInstance::intersect_loop_left);
  EXPECT_EQ(range._max, 0.25);
}

TEST(PatternInstance, ATinyCoreCountsItsTurnsAtOnce) {
  ContentRig rig;
  PatternInstanceTape &instance = rig.add_instance(0, 0.0, 4.0, 0.0, 0.0);
  rig.client.session([&](Root &) { instance.ext_set_core_duration(1e-9); });
  const Range<double> range = limited(instance, &PatternInstance::intersect_loop_left);
  EXPECT_EQ(range._min, 0.0);
  EXPECT_LE(range._max, 4.0 - PatternInstance::_minimum_duration);
  EXPECT_GT(range._max, 3.9);
}

TEST(PatternInstance, ACoreThatIsNotAboveZeroForbidsEveryDragThatReadsIt) {
  ContentRig rig;
  PatternInstanceTape &instance = rig.add_instance(0, 1.0, 4.0, 0.0, 0.75);
  for (const double core : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()}) {
    rig.client.session([&](Root &) { instance.ext_set_core_duration(core); });
    EXPECT_EQ(instance.get_loop_phase(), 0.0) << core;
    for (const auto &[name, limit] : class_limits()) {
      const Range<double> range = limited(instance, limit);
      EXPECT_TRUE(range.is_null()) << name << " " << core;
    }
    EXPECT_TRUE(limited(instance, &PatternInstance::intersect_duration_delta_range).is_null()) << core;
  }
}

TEST(PatternInstance, FadesStayInsideTheInstanceAndTheGainBelowSixteen) {
  ContentRig rig;
  PatternInstanceTape &instance = rig.add_instance(0, 0.0, 2.0);
  rig.client.session([&](Root &) {
    instance.ext_set_fade_in(0.5);
    instance.ext_set_fade_out(0.25);
  });
  EXPECT_EQ(instance.get_volume(), 1.0);
  Range<double> range = Range<double>::unbounded();
  instance.intersect_fade_in_delta_range(range);
  EXPECT_EQ(range._min, -0.5);
  EXPECT_EQ(range._max, 1.5);
  range = Range<double>::unbounded();
  instance.intersect_fade_out_delta_range(range);
  EXPECT_EQ(range._min, -0.25);
  EXPECT_EQ(range._max, 1.75);
  range = Range<double>::unbounded();
  instance.intersect_volume_delta_range(range);
  EXPECT_EQ(range._min, -1.0);
  EXPECT_EQ(range._max, 15.0);
}

TEST(PatternInstance, TheTrackNumberStaysOnAnExistingTrack) {
  ContentRig rig;
  PatternInstanceTape &first = rig.add_instance(0, 0.0, 2.0);
  PatternInstanceTape &last = rig.add_instance(1, 0.0, 2.0);
  std::int64_t nbr = 0;
  rig.client.use_root().cache_track_nbr(nbr);
  const std::int64_t count = rig.client.use_root().get_nbr_track();
  ASSERT_GE(count, 2);
  Range<std::int64_t> range = Range<std::int64_t>::unbounded();
  first.intersect_track_nbr_delta_range(range);
  EXPECT_EQ(range._min, -first.get_track_nbr());
  EXPECT_EQ(range._max, count - 1 - first.get_track_nbr());
  range = Range<std::int64_t>::unbounded();
  last.intersect_track_nbr_delta_range(range);
  EXPECT_EQ(range._min, -last.get_track_nbr());
  EXPECT_EQ(range._max, count - 1 - last.get_track_nbr());
  EXPECT_EQ(last.get_track_nbr(), first.get_track_nbr() + 1);
}

TEST(PatternInstance, ATapeInstancePlaysTheSampleItsClassPlaysNow) {
  ContentRig rig;
  PatternInstanceTape &instance = rig.add_instance(0, 0.0, 2.0);
  EXPECT_EQ(&instance.get_sample(), rig.sample);
  rig.client.session([&](Root &) { rig.note->ext_enable_stretch(false); });
  EXPECT_EQ(&instance.get_sample(), rig.original);
}

TEST(PatternInstance, ChangeTestsFollowTheirMembers) {
  ContentRig rig;
  PatternInstanceTape &instance = rig.add_instance(0, 0.0, 2.0);
  std::vector<std::vector<bool>> seen;
  kiv::vorl::test::FunctionObserver observer;
  observer._on_changed = [&](kiv::vorl::Object &) {
    // Only the changes that touched the instance.
    if (!instance.is_invalid()) {
      return;
    }
    seen.push_back({instance.end_changed(), instance.loop_phase_changed(), instance.fades_changed(),
                    instance.quiet_flag_changed()});
  };
  rig.client.bind(observer);
  rig.client.session([&](Root &) { instance.ext_set_duration(3.0); });
  rig.client.session([&](Root &) { instance.ext_set_core_duration(1.0); });
  rig.client.session([&](Root &) { instance.ext_set_volume(0.5); });
  rig.client.session([&](Root &) { instance.ext_set_quiet(true); });
  static kiv::vorl::test::FunctionObserver idle;
  rig.client.bind(idle);
  EXPECT_EQ(seen, (std::vector<std::vector<bool>>{
                      {true, false, true, false},
                      {false, true, false, false},
                      {false, false, true, false},
                      {false, false, false, true},
                  }));
  EXPECT_TRUE(instance.is_quiet());
}

TEST(PatternInstance, SingularizingGivesALinkedInstanceItsOwnCopyAsOneStep) {
  ContentRig rig;
  rig.client.session([&](Root &) { rig.tape_class->ext_set_name("Take"); });
  PatternInstanceTape &a = rig.add_instance(0, 0.0, 2.0);
  PatternInstanceTape &b = rig.add_instance(1, 4.0, 2.0);
  EXPECT_FALSE(a.is_singular());
  EXPECT_FALSE(b.is_singular());
  rig.client.input([&](Root &) { b.tx_singularize(); });
  std::string label;
  rig.client.use_root().get_undo_annotation(label);
  EXPECT_EQ(label, "Singularize Pattern Instance");
  EXPECT_TRUE(a.is_singular());
  EXPECT_TRUE(b.is_singular());
  ASSERT_NE(&a.get_pattern_class(), &b.get_pattern_class());
  EXPECT_EQ(&a.get_pattern_class(), rig.tape_class);
  EXPECT_EQ(b.get_pattern_class().get_name(), "Take");
  EXPECT_EQ(&b.get_sample(), rig.sample);
  EXPECT_EQ(&b.get_pattern_class().get_original_sample(), rig.original);
  EXPECT_EQ(b.get_pattern_class().get_note_tape().get_duration(), 10000.0);

  // Inside another session nothing happens.
  PatternClass *before = &b.get_pattern_class();
  rig.client.session([&](Root &) { b.tx_singularize(); });
  EXPECT_EQ(&b.get_pattern_class(), before);
}

} // namespace

namespace {

TEST(PatternInstance, AnInstanceKnowsWhetherTheLocalSelectionHoldsIt) {
  ContentRig rig;
  PatternInstanceTape &picked = rig.add_instance(0, 0.0, 2.0);
  PatternInstanceTape &other = rig.add_instance(1, 0.0, 2.0);
  rig.client.session([&](Root &root) { root.use_self_client_data()->use_selection_sequence().ext_replace(picked); });
  EXPECT_TRUE(picked.is_in_selection());
  EXPECT_FALSE(other.is_in_selection());
}

} // namespace

namespace {

TEST(PatternInstance, TheOldEndAndTheClassNameAreSeenDuringTheChange) {
  ContentRig rig;
  PatternInstanceTape &instance = rig.add_instance(0, 1.0, 2.0);
  std::vector<std::pair<double, bool>> seen;
  kiv::vorl::test::FunctionObserver observer;
  observer._on_changed = [&](kiv::vorl::Object &) {
    if (instance.is_invalid() || rig.tape_class->is_invalid()) {
      seen.emplace_back(instance.get_old_end(), instance.name_changed());
    }
  };
  rig.client.bind(observer);
  rig.client.session([&](Root &) { instance.ext_set_duration(5.0); });
  rig.client.session([&](Root &) { rig.tape_class->ext_set_name("Verse"); });
  static kiv::vorl::test::FunctionObserver idle;
  rig.client.bind(idle);
  EXPECT_EQ(seen, (std::vector<std::pair<double, bool>>{{3.0, false}, {6.0, true}}));
  EXPECT_EQ(instance.get_end(), 6.0);
}

} // namespace
