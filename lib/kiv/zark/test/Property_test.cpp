#include "kiv/zark/Animator.h"
#include "kiv/zark/TypeBool.h"
#include "kiv/zark/TypeColor.h"
#include "kiv/zark/TypeEnum.h"
#include "kiv/zark/TypeFloat.h"
#include "kiv/zark/TypeBitmap.h"
#include "kiv/zark/TypeInt.h"
#include "kiv/zark/TypeMessage.h"
#include "kiv/zark/TypeObject.h"
#include "kiv/zark/TypePoint.h"
#include "kiv/zark/TypeRect.h"
#include "kiv/zark/TypeScripture.h"
#include "kiv/zark/TypeSharedPtr.h"
#include "kiv/zark/TypeSignal.h"
#include "kiv/zark/TypeSize.h"
#include "kiv/zark/TypeString.h"
#include "kiv/zark/TypeTicker.h"
#include "kiv/zark/private/TransactionMaster.h"
#include "kiv/zarn/DisplayClock.h"
#include "kiv/zarn/Image.h"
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

// A message record of a carrier test; not padded, so its bytes are its own.
struct Note {
  int32_t _pitch;
  float _velocity;
  double _time;
};

// Stands for a primitive: keeps its properties and counts their changes.
class Owner {
public:
  void add_animatable(Animatable &a) { _animatable_list.push_back(&a); }
  void remove_animatable(Animatable &a) {
    _animatable_list.erase(std::remove(_animatable_list.begin(), _animatable_list.end(), &a), _animatable_list.end());
  }
  void on_change() { ++_nbr_changes; }
  void on_prev_change() { ++_nbr_prev_changes; }
  void on_note(const Note &note) { _note_list.push_back(note); }
  std::vector<Animatable *> _animatable_list;
  std::vector<Note> _note_list;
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
static_assert(sizeof(TypeScripture<Owner>::KeyFrame) <= CellGeneric::DATA_SIZE);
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

// Styled text of inline pictures: text of characters would need the fonts.
kiv::zarn::Scripture make_scripture(int nbr_images, const kiv::zarn::Color &color = kiv::zarn::Color(1, 0, 0, 0)) {
  static const kiv::zarn::Image image;
  kiv::zarn::Scripture scripture;
  scripture.set_state_color(color);
  for (int i = 0; i < nbr_images; ++i) {
    scripture.insert(0, image);
  }
  return scripture;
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
  check_steps_until_the_end<TypeScripture<Owner>>(_owner, make_scripture(1), make_scripture(3));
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
// dropped before the video thread starts: live Counted values return to 0,
// shared references to 1, and LeakSanitizer sees the heap images.
TEST_F(ZarkProperty, EveryPayloadIsReleasedOnceRunOrDropped) {
  struct Case {
    const char *name;
    bool drop_flag;
  };
  for (const Case c : {Case{"run", false}, Case{"dropped", true}}) {
    kiv::mem::SharedPtr<Counted> shared(new Counted(7));
    {
      TypeCounted<Owner> prop(_owner, &Owner::on_change);
      TypeString<Owner> text(_owner, &Owner::on_change);
      TypeScripture<Owner> scripture(_owner, &Owner::on_change);
      TypeRect<Owner> rect(_owner, &Owner::on_change);
      TypeObject<Owner, Counted> object(_owner, &Owner::on_change);
      TypeObject<Owner, std::string> object_text(_owner, &Owner::on_change);
      TypeSharedPtr<Owner, Counted> shared_carrier(_owner, &Owner::on_change);
      TypeMessage<Owner, Note> message(_owner, &Owner::on_note);
      TypeSignal<Owner> signal(_owner, &Owner::on_change);
      kiv::zarn::Bitmap bitmap;
      bitmap.resize(8, 4);
      TypeBitmap<Owner> bitmap_carrier(_owner, &Owner::on_change);
      bitmap_carrier.init(bitmap);

      prop.init(Counted(1));
      prop.push(Counted(2), 1.0, &linear);
      prop = Counted(3);
      text.init(std::string(100, 'a'));
      text = std::string(100, 'b');
      scripture.init(make_scripture(2));
      scripture = make_scripture(4);
      rect.init(kiv::zarw::Rect(1, 2, 3, 4));
      rect = kiv::zarw::Rect(5, 6, 7, 8);
      object = Counted(4);
      object_text.set(std::string(200, 'c'));
      shared_carrier.set(shared);
      EXPECT_EQ(2, long(*shared.get_counter_ref())) << c.name;
      message.send(Note{60, 0.5f, 1.0});
      signal.signal();
      bitmap_carrier.signal();
      _owner._note_list.clear();
      TransactionMaster::use_instance().send();
      if (c.drop_flag) {
        Clock::use_instance().init(0.0);
        // The first values survive the drop; the later changes go.
        EXPECT_EQ(1, prop.get_cur_value()._v) << c.name;
        EXPECT_EQ(std::string(100, 'a'), text.get_cur_value());
        EXPECT_EQ(make_scripture(2), scripture.get_cur_value());
        EXPECT_EQ(kiv::zarw::Rect(1, 2, 3, 4), rect.get_cur_value());
        EXPECT_FALSE(prop.is_animating());
        EXPECT_EQ(0, object.get_cur_value()._v);
        EXPECT_TRUE(object_text.get_cur_value().empty());
        EXPECT_EQ(nullptr, shared_carrier.get_cur_value().get());
        EXPECT_TRUE(_owner._note_list.empty());
        EXPECT_EQ(0u, bitmap_carrier.get_cur_value().get_width());
      } else {
        Clock::use_instance().tick(0.5);
        EXPECT_EQ(3, prop.get_cur_value()._v) << c.name;
        EXPECT_EQ(std::string(100, 'b'), text.get_cur_value());
        EXPECT_EQ(make_scripture(4), scripture.get_cur_value());
        EXPECT_EQ(kiv::zarw::Rect(5, 6, 7, 8), rect.get_cur_value());
        EXPECT_EQ(4, object.get_cur_value()._v);
        EXPECT_EQ(std::string(200, 'c'), object_text.get_cur_value());
        EXPECT_EQ(shared.get(), shared_carrier.get_cur_value().get());
        EXPECT_EQ(1u, _owner._note_list.size());
        EXPECT_EQ(8u, bitmap_carrier.get_cur_value().get_width());
      }
      // The travelling reference is gone either way; the carrier may hold one.
      EXPECT_EQ(c.drop_flag ? 1 : 2, long(*shared.get_counter_ref())) << c.name;
      prop.do_stop();
      text.do_stop();
      scripture.do_stop();
      rect.do_stop();
    }
    EXPECT_EQ(1, long(*shared.get_counter_ref())) << c.name;
    shared = kiv::mem::SharedPtr<Counted>();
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

TEST_F(ZarkProperty, ARectMovesItsOriginAndItsSize) {
  TypeRect<Owner> rect(_owner, &Owner::on_change, &Owner::on_prev_change, kiv::zarw::Rect(0, 0, 10, 10));
  EXPECT_EQ(4u, _owner._animatable_list.size());
  EXPECT_EQ(kiv::zarw::Rect(0, 0, 10, 10), rect.get_cur_value());
  rect.push(kiv::zarw::Rect(10, 20, 30, 40), 1.0, &linear);
  EXPECT_EQ(kiv::zarw::Rect(10, 20, 30, 40), kiv::zarw::Rect(rect));
  EXPECT_EQ(kiv::zarw::Rect(0, 0, 10, 10), rect.get_cur_value());
  frame(0.5);
  EXPECT_EQ(kiv::zarw::Rect(5, 10, 20, 25), rect.get_cur_value());
  EXPECT_EQ(kiv::zarw::Rect(0, 0, 10, 10), rect.get_prev_value());
  // Four components changed, each telling the owner.
  EXPECT_EQ(4, _owner._nbr_changes);
  EXPECT_EQ(4, _owner._nbr_prev_changes);
  EXPECT_TRUE(rect.is_animating());
  frame(2.0);
  EXPECT_EQ(kiv::zarw::Rect(10, 20, 30, 40), rect.get_cur_value());
  EXPECT_FALSE(rect.is_animating());
  // Only the width changes: one call.
  rect = kiv::zarw::Rect(10, 20, 31, 40);
  frame(2.1);
  EXPECT_EQ(9, _owner._nbr_changes);
  EXPECT_EQ(31.f, rect.use_size().get_cur_value()._width);
  EXPECT_EQ(kiv::zarw::Point(10, 20), rect.use_origin().get_cur_value());
}

TEST_F(ZarkProperty, ARectStopsAndLoopsAllItsComponents) {
  TypeRect<Owner> rect(_owner, &Owner::on_change);
  rect.set_transition_time(1.0);
  rect.set_transition_function(&linear);
  rect = kiv::zarw::Rect(2, 2, 2, 2);
  frame(0.5);
  EXPECT_EQ(kiv::zarw::Rect(1, 1, 1, 1), rect.get_cur_value());
  rect.stop();
  frame(0.75);
  EXPECT_EQ(kiv::zarw::Rect(1, 1, 1, 1), rect.get_cur_value());
  EXPECT_FALSE(rect.is_animating());
  rect.push(kiv::zarw::Rect(0, 0, 0, 0), 1.0, &linear);
  rect.push(kiv::zarw::Rect(4, 4, 4, 4), 1.0, &linear);
  rect.loop();
  frame(1.0);
  // Begun at 0.75: a quarter into the first frame, from 1 down to 0.
  EXPECT_EQ(kiv::zarw::Rect(0.75f, 0.75f, 0.75f, 0.75f), rect.get_cur_value());
  Clock::use_instance().tick(0.75 + 4.0 + 1.5);
  EXPECT_EQ(kiv::zarw::Rect(2, 2, 2, 2), rect.get_cur_value());
  EXPECT_TRUE(rect.is_animating());
  rect.stop();
  frame(7.0);
  EXPECT_FALSE(rect.is_animating());
}

TEST_F(ZarkProperty, AScriptureShowsItsNewTextOnTheNextFrame) {
  TypeScripture<Owner> scripture(_owner, &Owner::on_change);
  EXPECT_TRUE(scripture.get_cur_value().empty());
  const kiv::zarn::Scripture red = make_scripture(2, kiv::zarn::Color(1, 1, 0, 0));
  const kiv::zarn::Scripture blue = make_scripture(2, kiv::zarn::Color(1, 0, 0, 1));
  scripture = red;
  EXPECT_EQ(red, scripture.get_mt_value());
  EXPECT_TRUE(scripture.get_cur_value().empty());
  frame(0.1);
  EXPECT_EQ(red, scripture.get_cur_value());
  EXPECT_EQ(1, _owner._nbr_changes);
  // The same characters in another colour are a change too.
  scripture = blue;
  frame(0.2);
  EXPECT_EQ(blue, scripture.get_cur_value());
  EXPECT_EQ(2, _owner._nbr_changes);
  scripture = blue;
  frame(0.3);
  EXPECT_EQ(2, _owner._nbr_changes);
  // An owning payload travels as one heap address.
  const auto &tr = TransactionMaster::use_instance().use_main_thread_transaction();
  const size_t before = tr.size();
  scripture.push(red, 1.0, &linear);
  EXPECT_EQ(before + Transaction::HEADER_SIZE + 8 + 8 + 8, tr.size());
  frame(0.4);
  EXPECT_EQ(blue, scripture.get_cur_value());
  frame(1.5);
  EXPECT_EQ(red, scripture.get_cur_value());
}

// ---- Carriers ----

class ZarkCarrier : public ZarkProperty {};

TEST_F(ZarkCarrier, ATickerCallsItsProcedureEveryTickWhileStarted) {
  TypeTicker<Owner> ticker(_owner, &Owner::on_change);
  frame(0.1);
  EXPECT_EQ(0, _owner._nbr_changes);
  ticker.do_start();
  ticker.do_start();
  EXPECT_TRUE(ticker.is_started());
  frame(0.2);
  frame(0.3);
  EXPECT_EQ(2, _owner._nbr_changes);
  ticker.stop();
  EXPECT_EQ(2, _owner._nbr_changes);
  frame(0.4);
  // The stop ran before the animator's stage.
  EXPECT_EQ(2, _owner._nbr_changes);
  EXPECT_FALSE(ticker.is_started());
  frame(0.5);
  EXPECT_EQ(2, _owner._nbr_changes);
  EXPECT_FALSE(Animator::use_instance().has_entry(ticker));
}

TEST_F(ZarkCarrier, ATickerDeletedWhileStartedIsNeverTickedAgain) {
  const size_t before = Animator::use_instance().get_nbr_entries();
  {
    TypeTicker<Owner> ticker(_owner, &Owner::on_change);
    ticker.do_start();
    frame(0.1);
    EXPECT_EQ(1, _owner._nbr_changes);
  }
  frame(0.2);
  EXPECT_EQ(1, _owner._nbr_changes);
  EXPECT_EQ(before, Animator::use_instance().get_nbr_entries());
}

TEST_F(ZarkCarrier, ASignalCallsTheProcedureWhenItsTransactionRuns) {
  TypeSignal<Owner> signal(_owner, &Owner::on_change);
  const auto &tr = TransactionMaster::use_instance().use_main_thread_transaction();
  const size_t before = tr.size();
  signal.signal();
  signal.signal();
  EXPECT_EQ(before + 2 * Transaction::HEADER_SIZE, tr.size());
  EXPECT_EQ(0, _owner._nbr_changes);
  frame(0.1);
  EXPECT_EQ(2, _owner._nbr_changes);
  frame(0.2);
  EXPECT_EQ(2, _owner._nbr_changes);
}

TEST_F(ZarkCarrier, AMessageCarriesItsRecordsBytesInOrder) {
  TypeMessage<Owner, Note> message(_owner, &Owner::on_note);
  const auto &tr = TransactionMaster::use_instance().use_main_thread_transaction();
  const size_t before = tr.size();
  message.send(Note{60, 0.5f, 1.25});
  message.send(Note{-1, -0.f, -3.5});
  EXPECT_EQ(before + 2 * (Transaction::HEADER_SIZE + sizeof(Note)), tr.size());
  EXPECT_TRUE(_owner._note_list.empty());
  frame(0.1);
  ASSERT_EQ(2u, _owner._note_list.size());
  EXPECT_EQ(60, _owner._note_list[0]._pitch);
  EXPECT_EQ(0.5f, _owner._note_list[0]._velocity);
  EXPECT_EQ(1.25, _owner._note_list[0]._time);
  EXPECT_EQ(-1, _owner._note_list[1]._pitch);
  EXPECT_EQ(-3.5, _owner._note_list[1]._time);
}

TEST_F(ZarkCarrier, ASharedPointerTravelsWithOneReferenceAndIsKeptOnTheVideoSide) {
  {
    kiv::mem::SharedPtr<Counted> first(new Counted(1));
    kiv::mem::SharedPtr<Counted> second(new Counted(2));
    TypeSharedPtr<Owner, Counted> carrier(_owner, &Owner::on_change);
    EXPECT_EQ(nullptr, carrier.get_cur_value().get());
    carrier.set(first);
    EXPECT_EQ(2, long(*first.get_counter_ref()));
    frame(0.1);
    EXPECT_EQ(first.get(), carrier.get_cur_value().get());
    EXPECT_EQ(2, long(*first.get_counter_ref()));
    EXPECT_EQ(1, _owner._nbr_changes);
    // The same pointer again: kept, still told.
    carrier.set(first);
    frame(0.2);
    EXPECT_EQ(2, long(*first.get_counter_ref()));
    EXPECT_EQ(2, _owner._nbr_changes);
    carrier.set(second);
    frame(0.3);
    EXPECT_EQ(second.get(), carrier.get_cur_value().get());
    EXPECT_EQ(1, long(*first.get_counter_ref()));
    EXPECT_EQ(2, long(*second.get_counter_ref()));
    // The GUI lets go: the video side keeps the object alive.
    second = kiv::mem::SharedPtr<Counted>();
    EXPECT_EQ(2, carrier.get_cur_value()->_v);
  }
  EXPECT_EQ(0, Counted::_nbr_live.load());
}

TEST_F(ZarkCarrier, AnObjectIsSetByValue) {
  struct Plain {
    int32_t _a;
    float _b;
    bool operator==(const Plain &) const = default;
  };
  TypeObject<Owner, Plain> plain(_owner, &Owner::on_change);
  TypeObject<Owner, std::string> text(_owner, &Owner::on_change);
  const auto &tr = TransactionMaster::use_instance().use_main_thread_transaction();
  const size_t before = tr.size();
  plain.set(Plain{3, 4.5f});
  // A plain value travels as its bytes, an owning one as a heap address.
  EXPECT_EQ(before + Transaction::HEADER_SIZE + sizeof(Plain), tr.size());
  text = std::string(64, 'x');
  EXPECT_EQ(before + 2 * Transaction::HEADER_SIZE + sizeof(Plain) + 8, tr.size());
  EXPECT_EQ(Plain{}, plain.get_cur_value());
  frame(0.1);
  EXPECT_EQ((Plain{3, 4.5f}), plain.get_cur_value());
  EXPECT_EQ(std::string(64, 'x'), text.get_cur_value());
  EXPECT_EQ(2, _owner._nbr_changes);
  text = "";
  frame(0.2);
  EXPECT_TRUE(text.get_cur_value().empty());
  EXPECT_EQ(3, _owner._nbr_changes);
}

TEST_F(ZarkCarrier, ABitmapSendsThePixelsAsTheyAreAtTheSignal) {
  kiv::zarn::Bitmap source;
  source.resize(3, 2);
  source(2, 1) = kiv::zarn::PixArgbLE(255, 10, 20, 30);
  TypeBitmap<Owner> carrier(_owner, &Owner::on_change);
  carrier.init(source);
  carrier.signal();
  // Changed after the signal: not in the snapshot.
  source(0, 0) = kiv::zarn::PixArgbLE(255, 1, 1, 1);
  EXPECT_EQ(0u, carrier.get_cur_value().get_width());
  frame(0.1);
  const kiv::zarn::Bitmap &shown = carrier.get_cur_value();
  ASSERT_EQ(3u, shown.get_width());
  ASSERT_EQ(2u, shown.get_height());
  EXPECT_EQ(kiv::zarn::PixArgbLE(255, 10, 20, 30), shown(2, 1));
  EXPECT_EQ(kiv::zarn::PixArgbLE(0, 0, 0, 0), shown(0, 0));
  EXPECT_EQ(1, _owner._nbr_changes);
  // Resized after init: the signal reads the bitmap as it is now.
  source.resize(40, 50);
  source(39, 49) = kiv::zarn::PixArgbLE(128, 4, 5, 6);
  carrier.signal();
  frame(0.2);
  ASSERT_EQ(40u, carrier.get_cur_value().get_width());
  ASSERT_EQ(50u, carrier.get_cur_value().get_height());
  EXPECT_EQ(kiv::zarn::PixArgbLE(128, 4, 5, 6), carrier.get_cur_value()(39, 49));
  EXPECT_EQ(2, _owner._nbr_changes);
}

TEST_F(ZarkCarrier, ABitmapSignalledWithoutABitmapSendsAnEmptyOne) {
  TypeBitmap<Owner> carrier(_owner, &Owner::on_change);
  carrier.signal();
  frame(0.1);
  EXPECT_EQ(0u, carrier.get_cur_value().get_width());
  EXPECT_EQ(1, _owner._nbr_changes);
}

TEST_F(ZarkCarrier, RecordingOffTheGuiThreadChangesNothing) {
  TypeTicker<Owner> ticker(_owner, &Owner::on_change);
  TypeSignal<Owner> signal(_owner, &Owner::on_change);
  TypeMessage<Owner, Note> message(_owner, &Owner::on_note);
  TypeObject<Owner, std::string> object(_owner, &Owner::on_change);
  kiv::mem::SharedPtr<Counted> shared(new Counted(1));
  TypeSharedPtr<Owner, Counted> shared_carrier(_owner, &Owner::on_change);
  kiv::zarn::Bitmap bitmap;
  bitmap.resize(2, 2);
  TypeBitmap<Owner> bitmap_carrier(_owner, &Owner::on_change);
  bitmap_carrier.init(bitmap);
  TypeScripture<Owner> scripture(_owner, &Owner::on_change);
  TypeRect<Owner> rect(_owner, &Owner::on_change);
  const size_t before = TransactionMaster::use_instance().use_main_thread_transaction().size();
  const auto scripture_val = make_scripture(1);
  std::thread other([&] {
    ticker.stop();
    signal.signal();
    message.send(Note{1, 1.f, 1.0});
    object = std::string("no");
    shared_carrier.set(shared);
    bitmap_carrier.signal();
    scripture = scripture_val;
    rect = kiv::zarw::Rect(1, 1, 1, 1);
  });
  other.join();
  EXPECT_EQ(before, TransactionMaster::use_instance().use_main_thread_transaction().size());
  EXPECT_EQ(1, long(*shared.get_counter_ref()));
  EXPECT_TRUE(scripture.get_mt_value().empty());
  EXPECT_EQ(kiv::zarw::Rect(), rect.get_mt_value());
}

} // namespace
} // namespace kiv::zark
