#include "kiv/zark/Animator.h"
#include "kiv/zark/private/TransactionMaster.h"
#include "kiv/zarn/DisplayClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kiv::zark {
namespace {

using kiv::zarn::Clock;

std::vector<std::string> g_journal;

// Ticks count; an optional action runs inside the tick.
class Listener : public AnimatorListener {
public:
  void tick(double time) override {
    ++_nbr_ticks;
    _last_time = time;
    g_journal.push_back("animator");
    if (_action) {
      _action();
    }
  }
  int _nbr_ticks = 0;
  double _last_time = -1;
  std::function<void()> _action;
};

// Stands where the views draw: after every clock stage of the animator.
class AfterAnimator : public kiv::zarn::ClockListener {
public:
  void init(double) override {}
  void tick(double) override { g_journal.push_back("after"); }
};

void transaction_proc(void *, uint32_t, const void *) { g_journal.push_back("transaction"); }

class ZarkAnimator : public ::testing::Test {
protected:
  void SetUp() override {
    TransactionMaster::use_instance();
    Clock::use_instance().init(0.0);
    g_journal.clear();
  }

  void frame() {
    _time += 1.0 / 60;
    Clock::use_instance().tick(_time);
  }

  Animator &_animator = Animator::use_instance();
  double _time = 0;
};

TEST_F(ZarkAnimator, TheClockInitSetsTheTime) {
  Clock::use_instance().init(3.5);
  EXPECT_TRUE(_animator.is_time_inited());
  EXPECT_DOUBLE_EQ(3.5, _animator.get_time());
  EXPECT_DOUBLE_EQ(0.2, Animator::get_fast_delay());
  EXPECT_DOUBLE_EQ(0.5, Animator::get_moderate_delay());
}

TEST_F(ZarkAnimator, EachFrameRunsTransactionsThenTheAnimatorThenLaterStages) {
  Listener listener;
  AfterAnimator after;
  Clock::use_instance().add(after, Clock::STAGE_FRAME_RATE);
  _animator.insert(listener);
  TransactionMaster::record("test", &transaction_proc, nullptr);
  TransactionMaster::use_instance().send();
  frame();
  EXPECT_EQ((std::vector<std::string>{"transaction", "animator", "after"}), g_journal);
  EXPECT_DOUBLE_EQ(_time, listener._last_time);
  EXPECT_DOUBLE_EQ(_time, _animator.get_time());
  _animator.erase(listener);
  Clock::use_instance().remove(after);
  frame();
}

TEST_F(ZarkAnimator, AListenerErasingItselfInItsTickIsNotTickedAgain) {
  Listener listener;
  listener._action = [&] { _animator.erase(listener); };
  _animator.insert(listener);
  frame();
  EXPECT_EQ(1, listener._nbr_ticks);
  EXPECT_FALSE(_animator.has_entry(listener));
  frame();
  EXPECT_EQ(1, listener._nbr_ticks);
}

TEST_F(ZarkAnimator, ErasingANeverInsertedListenerLeavesAFalseEntryThatTheNextTickPurges) {
  Listener listener;
  const size_t nbr_entries = _animator.get_nbr_entries();
  _animator.erase(listener);
  EXPECT_TRUE(_animator.has_entry(listener));
  EXPECT_FALSE(_animator.is_active(listener));
  EXPECT_EQ(nbr_entries + 1, _animator.get_nbr_entries());
  frame();
  EXPECT_EQ(0, listener._nbr_ticks);
  EXPECT_FALSE(_animator.has_entry(listener));
  EXPECT_EQ(nbr_entries, _animator.get_nbr_entries());
}

TEST_F(ZarkAnimator, InsertEraseAndInsertAgainInOneFrameLeavesItActive) {
  Listener listener;
  _animator.insert(listener);
  _animator.erase(listener);
  _animator.insert(listener);
  frame();
  EXPECT_EQ(1, listener._nbr_ticks);
  EXPECT_TRUE(_animator.is_active(listener));
  frame();
  EXPECT_EQ(2, listener._nbr_ticks);
  _animator.erase(listener);
  frame();
  EXPECT_EQ(2, listener._nbr_ticks);
  EXPECT_FALSE(_animator.has_entry(listener));
}

TEST_F(ZarkAnimator, ListenersMayInsertAndEraseOthersDuringTheWalk) {
  Listener pair[2];
  Listener &low = pair[0];
  Listener &high = pair[1];
  // The lower address is walked first: it brings the higher one in, which
  // is ticked in the same walk.
  low._action = [&] { _animator.insert(high); };
  _animator.insert(low);
  frame();
  EXPECT_EQ(1, low._nbr_ticks);
  EXPECT_EQ(1, high._nbr_ticks);
  // Erased before it is reached: skipped.
  low._action = [&] { _animator.erase(high); };
  frame();
  EXPECT_EQ(2, low._nbr_ticks);
  EXPECT_EQ(1, high._nbr_ticks);
  EXPECT_FALSE(_animator.has_entry(high));
  _animator.erase(low);
  frame();
  EXPECT_FALSE(_animator.has_entry(low));
}

TEST_F(ZarkAnimator, EveryErasedEntryIsPurgedWhateverElseCameAndWentInTheFrame) {
  Listener kept;
  Listener gone;
  Listener stranger;
  const size_t nbr_entries = _animator.get_nbr_entries();
  _animator.insert(kept);
  _animator.insert(gone);
  frame();
  // One revived, one erased twice, one never inserted.
  _animator.erase(kept);
  _animator.insert(kept);
  _animator.erase(gone);
  _animator.erase(gone);
  _animator.erase(stranger);
  frame();
  EXPECT_EQ(2, kept._nbr_ticks);
  EXPECT_EQ(1, gone._nbr_ticks);
  EXPECT_TRUE(_animator.is_active(kept));
  EXPECT_FALSE(_animator.has_entry(gone));
  EXPECT_FALSE(_animator.has_entry(stranger));
  EXPECT_EQ(nbr_entries + 1, _animator.get_nbr_entries());
  // A frame without erasures keeps all; a later erasure is purged again.
  frame();
  EXPECT_EQ(nbr_entries + 1, _animator.get_nbr_entries());
  _animator.erase(kept);
  frame();
  EXPECT_EQ(3, kept._nbr_ticks);
  EXPECT_EQ(nbr_entries, _animator.get_nbr_entries());
}

TEST_F(ZarkAnimator, RestoreStopsTheTicksAndInitRegistersAgain) {
  Listener listener;
  _animator.insert(listener);
  _animator.restore();
  frame();
  EXPECT_EQ(0, listener._nbr_ticks);
  _animator.init();
  frame();
  EXPECT_EQ(1, listener._nbr_ticks);
  _animator.erase(listener);
  frame();
}

} // namespace
} // namespace kiv::zark
