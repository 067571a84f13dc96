#include "kiv/zark/Animator.h"
#include "kiv/zark/TypeBool.h"
#include "kiv/zark/TypeColor.h"
#include "kiv/zark/TypeEnum.h"
#include "kiv/zark/TypeFloat.h"
#include "kiv/zark/TypeInt.h"
#include "kiv/zark/TypePoint.h"
#include "kiv/zark/TypeSize.h"
#include "kiv/zark/TypeString.h"
#include "kiv/zark/private/TransactionMaster.h"
#include "kiv/zarn/DisplayClock.h"
#include "test_support/AllocCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <string>
#include <vector>

namespace kiv::zark {
namespace {

using kiv::zarn::Clock;

// Stands for a primitive: keeps its properties and counts their changes.
class Owner {
public:
  void add_animatable(Animatable &a) { _animatable_list.push_back(&a); }
  void remove_animatable(Animatable &a) {
    _animatable_list.erase(std::remove(_animatable_list.begin(), _animatable_list.end(), &a), _animatable_list.end());
  }
  void on_change() { ++_nbr_changes; }
  void on_prev_change() { ++_nbr_prev_changes; }
  std::vector<Animatable *> _animatable_list;
  int _nbr_changes = 0;
  int _nbr_prev_changes = 0;
};

enum class Shade { NONE = -1, DARK = 0, LIGHT = 1 };

// A value that counts its live copies: every image released once shows as 0.
struct Counted {
  static inline std::atomic<int> _nbr_live{0};
  Counted() { ++_nbr_live; }
  explicit Counted(int v) : _v(v) { ++_nbr_live; }
  Counted(const Counted &o) : _v(o._v) { ++_nbr_live; }
  Counted &operator=(const Counted &o) = default;
  ~Counted() { --_nbr_live; }
  bool operator==(const Counted &o) const { return _v == o._v; }
  int _v = 0;
};

template <class P>
class TypeCounted : public TypeKeyframable<P, Counted, const Counted &, Counted> {
public:
  using Base = TypeKeyframable<P, Counted, const Counted &, Counted>;
  TypeCounted(P &target, typename Base::Proc proc) : Base(target, proc, nullptr, Counted(), Counted()) {}
  using Base::operator=;

protected:
  void do_convert(Counted &dest, const Counted &val) override { dest = val; }
  void do_interpolate(Counted &dest, const Counted &b, const Counted &e, float r) override { dest = r >= 1 ? e : b; }
};

static_assert(sizeof(TypeFloat<Owner>::KeyFrame) <= CellGeneric::DATA_SIZE);
static_assert(sizeof(TypeBool<Owner>::KeyFrame) <= CellGeneric::DATA_SIZE);
static_assert(sizeof(TypeInt<Owner>::KeyFrame) <= CellGeneric::DATA_SIZE);
static_assert(sizeof(TypeEnum<Owner, Shade, 0>::KeyFrame) <= CellGeneric::DATA_SIZE);
static_assert(sizeof(TypeString<Owner>::KeyFrame) <= CellGeneric::DATA_SIZE);
static_assert(TypeFloat<Owner>::PUSH_SIZE == 4 + 8 + 8);

class ZarkProperty : public ::testing::Test {
protected:
  void SetUp() override {
    TransactionMaster::use_instance();
    Animator::use_instance();
    Clock::use_instance().init(0.0);
  }
  // Sends what was recorded and runs a frame at time t.
  void frame(double t) {
    TransactionMaster::use_instance().send();
    Clock::use_instance().tick(t);
  }

  Owner _owner;
};

TEST_F(ZarkProperty, ANewPropertyJoinsItsOwnerAndLeavesOnDeletion) {
  {
    TypeFloat<Owner> prop(_owner, &Owner::on_change);
    ASSERT_EQ(1u, _owner._animatable_list.size());
    EXPECT_EQ(&prop, static_cast<TypeFloat<Owner> *>(_owner._animatable_list[0]));
  }
  EXPECT_TRUE(_owner._animatable_list.empty());
}

TEST_F(ZarkProperty, AssigningTwiceInOneTransactionShowsOnlyTheSecondValueNextFrame) {
  TypeFloat<Owner> prop(_owner, &Owner::on_change);
  prop = 3.f;
  prop = 7.f;
  EXPECT_EQ(7.f, prop.get_mt_value());
  EXPECT_EQ(0.f, prop.get_cur_value());
  frame(0.1);
  EXPECT_EQ(7.f, prop.get_cur_value());
  EXPECT_FALSE(prop.is_animating());
}

TEST_F(ZarkProperty, RecordedAtomsHaveTheirByteShapes) {
  TypeFloat<Owner> prop(_owner, &Owner::on_change);
  const auto &tr = TransactionMaster::use_instance().use_main_thread_transaction();
  const size_t before = tr.size();
  prop = 1.f;
  // A stop without payload, then a push of 4 + 8 + 8 bytes.
  EXPECT_EQ(before + 28 + 28 + 20, tr.size());
  frame(0.1);
}

TEST_F(ZarkProperty, ChainedPushesStartAtThePreviousEndTimeAndValue) {
  TypeFloat<Owner> prop(_owner, &Owner::on_change);
  prop.push(1.f, 0.5, &linear);
  prop.push(2.f, 0.5, &linear);
  EXPECT_EQ(2.f, prop.get_mt_value());
  frame(0.25);
  EXPECT_FLOAT_EQ(0.5f, prop.get_cur_value());
  Clock::use_instance().tick(0.75);
  EXPECT_FLOAT_EQ(1.5f, prop.get_cur_value());
  EXPECT_EQ(1u, prop.get_nbr_key_frames());
}

TEST_F(ZarkProperty, APushStartsAtThePreviousFramesTime) {
  TypeFloat<Owner> prop(_owner, &Owner::on_change);
  frame(1.0);
  prop.push(10.f, 1.0, &linear);
  frame(1.1);
  // One frame of progress already.
  EXPECT_NEAR(1.f, prop.get_cur_value(), 1e-4);
  EXPECT_TRUE(prop.is_animating());
}

TEST_F(ZarkProperty, ATickAtAKeyFramesEndGivesItsEndValueAndKeepsLaterFrames) {
  TypeFloat<Owner> prop(_owner, &Owner::on_change);
  prop.push(1.f, 0.5, &linear);
  prop.push(2.f, 0.5, &linear);
  frame(0.5);
  EXPECT_EQ(1.f, prop.get_cur_value());
  EXPECT_EQ(2u, prop.get_nbr_key_frames());
  EXPECT_TRUE(prop.is_animating());
}

TEST_F(ZarkProperty, ATickPastTheEndJumpsToTheLastValueAndUnregisters) {
  TypeFloat<Owner> prop(_owner, &Owner::on_change);
  prop.push(1.f, 0.5, &linear);
  prop.push(2.f, 0.5, &linear);
  frame(3.0);
  EXPECT_EQ(2.f, prop.get_cur_value());
  EXPECT_EQ(2.f, prop.get_prev_value());
  EXPECT_EQ(0u, prop.get_nbr_key_frames());
  EXPECT_FALSE(prop.is_animating());
  EXPECT_FALSE(Animator::use_instance().is_active(prop));
}

TEST_F(ZarkProperty, StoppingMidTransitionKeepsTheIntermediateVideoValue) {
  TypeFloat<Owner> prop(_owner, &Owner::on_change);
  prop.push(10.f, 1.0, &linear);
  frame(0.5);
  EXPECT_FLOAT_EQ(5.f, prop.get_cur_value());
  prop.stop();
  frame(0.6);
  EXPECT_FLOAT_EQ(5.f, prop.get_cur_value());
  EXPECT_EQ(10.f, prop.get_mt_value());
  EXPECT_FALSE(prop.is_animating());
  frame(2.0);
  EXPECT_FLOAT_EQ(5.f, prop.get_cur_value());
}

TEST_F(ZarkProperty, APushThenAStopInOneTransactionLeavesItStopped) {
  TypeFloat<Owner> prop(_owner, &Owner::on_change);
  prop.push(10.f, 1.0, &linear);
  prop.stop();
  frame(0.5);
  EXPECT_FALSE(prop.is_animating());
  EXPECT_EQ(0.f, prop.get_cur_value());
}

TEST_F(ZarkProperty, ALoopShiftsItsFramesByWholePeriods) {
  TypeFloat<Owner> prop(_owner, &Owner::on_change);
  prop.push(0.f, 1.0, &linear);
  prop.push(1.f, 1.0, &linear);
  prop.loop();
  frame(5.5);
  EXPECT_TRUE(prop.is_looping());
  EXPECT_FLOAT_EQ(0.5f, prop.get_cur_value());
  EXPECT_TRUE(prop.is_animating());
  EXPECT_EQ(2u, prop.get_nbr_key_frames());
  Clock::use_instance().tick(100.25);
  EXPECT_FLOAT_EQ(0.f, prop.get_cur_value());
  prop.stop();
  frame(101.0);
  EXPECT_FALSE(prop.is_animating());
}

TEST_F(ZarkProperty, LoopWithFewerThanTwoNonEmptyFramesTurnsLoopingOff) {
  TypeFloat<Owner> prop(_owner, &Owner::on_change);
  prop.push(1.f, 1.0, &linear);
  prop.push(2.f, 0.0, &step);
  prop.loop();
  frame(0.5);
  EXPECT_FALSE(prop.is_looping());
  frame(3.0);
  EXPECT_EQ(2.f, prop.get_cur_value());
  EXPECT_FALSE(prop.is_animating());
}

TEST_F(ZarkProperty, ElasticAtItsEndGivesAQuarterThenTheEndValue) {
  EXPECT_NEAR(0.25f, elastic(1.f), 1e-3);
  TypeFloat<Owner> prop(_owner, &Owner::on_change);
  prop.push(10.f, 1.0, &elastic);
  prop.push(20.f, 1.0, &linear);
  frame(1.0);
  EXPECT_NEAR(2.5f, prop.get_cur_value(), 1e-2);
  EXPECT_EQ(2u, prop.get_nbr_key_frames());
  // Consumed: the elastic frame's end value is where the next one starts.
  frame(1.5);
  EXPECT_FLOAT_EQ(15.f, prop.get_cur_value());
  frame(2.5);
  EXPECT_EQ(20.f, prop.get_cur_value());
  EXPECT_FALSE(prop.is_animating());
}

TEST_F(ZarkProperty, TransitionFunctionsGiveTheirFactors) {
  struct Case {
    TransitionFunction fnc;
    float t;
    float expected;
  };
  const Case cases[] = {
      {&step, 0.5f, 0.f},          {&step, 1.f, 1.f},          {&inverse_step, 0.f, 0.f}, {&inverse_step, 0.1f, 1.f},
      {&linear, 0.3f, 0.3f},       {&ease_in, 0.5f, 0.25f},    {&ease_out, 0.5f, 0.75f},  {&ease_in_ease_out, 0.5f, 0.5f},
      {&ease_in_ease_out, 1.f, 1.f}, {&elastic, 0.f, 0.f},
  };
  for (const auto &c : cases) {
    EXPECT_NEAR(c.expected, c.fnc(c.t), 1e-6) << c.t;
  }
}

template <class Prop, class V>
void check_steps_until_the_end(Owner &owner, V from, V to) {
  for (const bool inverse_flag : {false, true}) {
    Prop prop(owner, &Owner::on_change, nullptr, from);
    prop.push(to, 1.0, inverse_flag ? &inverse_step : &linear);
    TransactionMaster::use_instance().send();
    Clock::use_instance().init(0.0);
    TransactionMaster::use_instance().send();
    prop.push(to, 1.0, inverse_flag ? &inverse_step : &linear);
    TransactionMaster::use_instance().send();
    Clock::use_instance().tick(0.5);
    EXPECT_TRUE(prop.get_cur_value() == (inverse_flag ? to : from)) << inverse_flag;
    Clock::use_instance().tick(1.0);
    EXPECT_TRUE(prop.get_cur_value() == to);
    prop.stop();
    TransactionMaster::use_instance().send();
    Clock::use_instance().tick(1.1);
  }
}

TEST_F(ZarkProperty, DiscreteKindsKeepTheOldValueUntilTheEnd) {
  check_steps_until_the_end<TypeBool<Owner>>(_owner, false, true);
  check_steps_until_the_end<TypeInt<Owner>>(_owner, 1, 5);
  check_steps_until_the_end<TypeEnum<Owner, Shade, -1>>(_owner, Shade::NONE, Shade::LIGHT);
  check_steps_until_the_end<TypeString<Owner>>(_owner, std::string("old"), std::string(300, 'n'));
}

TEST_F(ZarkProperty, EnumStartsAtItsDefault) {
  TypeEnum<Owner, Shade, 1> prop(_owner, &Owner::on_change);
  EXPECT_EQ(Shade::LIGHT, prop.get_mt_value());
  EXPECT_EQ(Shade::LIGHT, prop.get_cur_value());
}

TEST_F(ZarkProperty, AZeroOrNegativeDurationEndsAtOnce) {
  for (const double duration : {0.0, -1.0}) {
    TypeFloat<Owner> prop(_owner, &Owner::on_change);
    prop.push(5.f, duration, &linear);
    frame(0.01);
    EXPECT_EQ(5.f, prop.get_cur_value()) << duration;
    EXPECT_FALSE(prop.is_animating());
  }
}

TEST_F(ZarkProperty, ANegativeDefaultTransitionTimeBecomesZero) {
  TypeFloat<Owner> prop(_owner, &Owner::on_change);
  prop.set_transition_time(-2.0);
  EXPECT_EQ(0.0, prop.get_transition_time());
  prop.set_transition_time(1.0);
  prop.set_transition_function(&linear);
  prop = 4.f;
  frame(0.5);
  EXPECT_FLOAT_EQ(2.f, prop.get_cur_value());
}

TEST_F(ZarkProperty, InitNotifiesAlwaysAndChangesNotifyOnlyOnChange) {
  TypeFloat<Owner> prop(_owner, &Owner::on_change, &Owner::on_prev_change);
  prop.init(0.f);
  frame(0.1);
  EXPECT_EQ(1, _owner._nbr_changes);
  EXPECT_EQ(1, _owner._nbr_prev_changes);
  prop = 0.f;
  frame(0.2);
  EXPECT_EQ(1, _owner._nbr_changes);
  prop = 2.f;
  frame(0.3);
  EXPECT_EQ(2, _owner._nbr_changes);
  EXPECT_EQ(2, _owner._nbr_prev_changes);
  EXPECT_EQ(2.f, prop.get_cur_value());
}

TEST_F(ZarkProperty, NanPassesThroughAFloatProperty) {
  TypeFloat<Owner> prop(_owner, &Owner::on_change);
  prop = std::numeric_limits<float>::quiet_NaN();
  frame(0.1);
  EXPECT_TRUE(std::isnan(prop.get_cur_value()));
  prop.push(1.f, 1.0, &linear);
  frame(0.6);
  EXPECT_TRUE(std::isnan(prop.get_cur_value()));
  frame(2.0);
  EXPECT_EQ(1.f, prop.get_cur_value());
}

TEST_F(ZarkProperty, CompositesMoveEachComponent) {
  TypePoint<Owner> origin(_owner, &Owner::on_change);
  TypeSize<Owner> size(_owner, &Owner::on_change, nullptr, kiv::zarw::Size(1, 1));
  TypeColor<Owner> color(_owner, &Owner::on_change);
  EXPECT_EQ(2u + 2u + 4u, _owner._animatable_list.size());
  origin = kiv::zarw::Point(10, 20);
  size.push(kiv::zarw::Size(3, 5), 1.0, &linear);
  color = kiv::zarn::Color(1.f, 0.5f, 0.25f, 0.125f);
  EXPECT_EQ(kiv::zarw::Point(10, 20), kiv::zarw::Point(origin));
  frame(0.5);
  EXPECT_EQ(kiv::zarw::Point(10, 20), origin.get_cur_value());
  EXPECT_EQ(kiv::zarw::Size(2, 3), size.get_cur_value());
  const kiv::zarn::Color c = color.get_cur_value();
  EXPECT_EQ(0.5f, c._r);
  EXPECT_EQ(0.125f, c._b);
  EXPECT_TRUE(size.is_animating());
  frame(2.0);
  EXPECT_FALSE(size.is_animating());
}

// Each payload image is released exactly once, whether its atom runs or is
// dropped before the video thread starts.
TEST_F(ZarkProperty, EveryPayloadIsReleasedOnceRunOrDropped) {
  struct Case {
    const char *name;
    bool drop_flag;
  };
  for (const Case c : {Case{"run", false}, Case{"dropped", true}}) {
    {
      TypeCounted<Owner> prop(_owner, &Owner::on_change);
      TypeString<Owner> text(_owner, &Owner::on_change);
      prop.init(Counted(1));
      prop.push(Counted(2), 1.0, &linear);
      prop = Counted(3);
      text.init(std::string(100, 'a'));
      text = std::string(100, 'b');
      TransactionMaster::use_instance().send();
      if (c.drop_flag) {
        Clock::use_instance().init(0.0);
        // The first values survive the drop; the later changes go.
        EXPECT_EQ(1, prop.get_cur_value()._v) << c.name;
        EXPECT_EQ(std::string(100, 'a'), text.get_cur_value());
        EXPECT_FALSE(prop.is_animating());
      } else {
        Clock::use_instance().tick(0.5);
        EXPECT_EQ(3, prop.get_cur_value()._v) << c.name;
        EXPECT_EQ(std::string(100, 'b'), text.get_cur_value());
      }
      prop.do_stop();
      text.do_stop();
    }
    EXPECT_EQ(0, Counted::_nbr_live.load()) << c.name;
  }
}

TEST_F(ZarkProperty, VideoSidePushAndTickAllocateNothingOnceWarm) {
  TypeFloat<Owner> prop(_owner, &Owner::on_change);
  auto &animator = Animator::use_instance();
  double t = 0;
  for (int i = 0; i < 4; ++i) {
    prop.do_push(float(i), 0.1, &linear);
    prop.do_push(float(i + 1), 0.1, &linear);
    t += 0.05;
    animator.tick(t);
    t += 1.0;
    animator.tick(t);
  }
  kiv::test::AllocCounter counter;
  prop.do_push(1.f, 0.1, &linear);
  prop.do_push(2.f, 0.1, &linear);
  animator.tick(t + 0.05);
  animator.tick(t + 1.0);
  EXPECT_EQ(0, counter.stop());
  EXPECT_EQ(2.f, prop.get_cur_value());
}

TEST_F(ZarkProperty, RecordingOffTheGuiThreadChangesNothing) {
  TypeFloat<Owner> prop(_owner, &Owner::on_change);
  const size_t before = TransactionMaster::use_instance().use_main_thread_transaction().size();
  std::thread other([&] {
    prop = 4.f;
    prop.push(5.f, 1.0, &linear);
  });
  other.join();
  EXPECT_EQ(0.f, prop.get_mt_value());
  EXPECT_EQ(before, TransactionMaster::use_instance().use_main_thread_transaction().size());
}

} // namespace
} // namespace kiv::zark
