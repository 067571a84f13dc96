#include "kiv/zarn/TimerManager.h"

#include "kiv/zarn/Event.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kiv::zarn {
namespace {

struct Call {
  int id;
  double time;
  double start_time;
  bool operator==(const Call &other) const = default;
};

class Receiver {
public:
  void on_timer(Event &event) {
    _calls_ptr->push_back({_id, event._timer._time, event._timer._start_time});
    if (on_call) {
      on_call();
    }
  }
  void on_other_timer(Event &event) { on_timer(event); }
  kiv::util::Delegate delegate() {
    kiv::util::Delegate d;
    d.param_ref_set<Receiver, Event, &Receiver::on_timer>(*this);
    return d;
  }
  kiv::util::Delegate other_delegate() {
    kiv::util::Delegate d;
    d.param_ref_set<Receiver, Event, &Receiver::on_other_timer>(*this);
    return d;
  }
  int _id = 0;
  std::vector<Call> *_calls_ptr = nullptr;
  std::function<void()> on_call;
};

// Receivers in one array, so that the walk meets them by index.
class TimerRig {
public:
  TimerRig() {
    for (int i = 0; i < 3; ++i) {
      receivers[i]._id = i;
      receivers[i]._calls_ptr = &calls;
    }
  }
  void tick_at(double time) {
    event._timer._time = time;
    manager.tick(event);
  }
  std::vector<int> called_ids() const {
    std::vector<int> ids;
    for (const Call &call : calls) {
      ids.push_back(call.id);
    }
    return ids;
  }
  TimerManager manager;
  Event event;
  std::vector<Call> calls;
  Receiver receivers[3];
};

TEST(ZarnTimerManager, AOneShotFiresAtTheFirstTickAfterItsDelay) {
  TimerRig rig;
  kiv::util::Delegate d = rig.receivers[0].delegate();
  rig.manager.install_one_shot_timer(d, 0.5, 10.0);
  rig.tick_at(10.5);
  EXPECT_TRUE(rig.calls.empty());
  rig.tick_at(10.5 + 1.0 / 15.0);
  EXPECT_EQ(rig.calls, (std::vector<Call>{{0, 10.5 + 1.0 / 15.0, 10.0}}));
  EXPECT_EQ(rig.manager.get_nbr_timers(), 0u);
  rig.tick_at(11.0);
  EXPECT_EQ(rig.calls.size(), 1u);
}

TEST(ZarnTimerManager, AOneShotOfNoDelayFiresAtTheFirstLaterTick) {
  TimerRig rig;
  kiv::util::Delegate d = rig.receivers[0].delegate();
  rig.manager.install_one_shot_timer(d, 0.0, 3.0);
  rig.tick_at(3.0);
  EXPECT_TRUE(rig.calls.empty());
  rig.tick_at(3.001);
  EXPECT_EQ(rig.called_ids(), (std::vector<int>{0}));
}

TEST(ZarnTimerManager, ARegularTimerSeesItsInstallationTimeAsStart) {
  TimerRig rig;
  kiv::util::Delegate d = rig.receivers[0].delegate();
  rig.manager.install_regular_timer(d, 2.0);
  rig.tick_at(2.0);
  rig.tick_at(2.5);
  EXPECT_EQ(rig.calls, (std::vector<Call>{{0, 2.0, 2.0}, {0, 2.5, 2.0}}));
  EXPECT_EQ(rig.manager.get_nbr_timers(), 1u);
}

TEST(ZarnTimerManager, TheSameDelegateTwiceKeepsTheSecondRecord) {
  TimerRig rig;
  kiv::util::Delegate d = rig.receivers[0].delegate();
  rig.manager.install_one_shot_timer(d, 5.0, 1.0);
  rig.manager.install_regular_timer(d, 1.5);
  EXPECT_EQ(rig.manager.get_nbr_timers(), 1u);
  rig.tick_at(2.0);
  EXPECT_EQ(rig.calls, (std::vector<Call>{{0, 2.0, 1.5}}));
}

TEST(ZarnTimerManager, OneReceiverCanHoldTwoTimersByMethod) {
  TimerRig rig;
  kiv::util::Delegate d = rig.receivers[0].delegate();
  kiv::util::Delegate other = rig.receivers[0].other_delegate();
  rig.manager.install_regular_timer(d, 0.0);
  rig.manager.install_regular_timer(other, 0.0);
  EXPECT_EQ(rig.manager.get_nbr_timers(), 2u);
  rig.manager.remove_timer(other);
  rig.tick_at(1.0);
  EXPECT_EQ(rig.called_ids(), (std::vector<int>{0}));
}

TEST(ZarnTimerManager, ATimerRemovedByAnEarlierCallbackIsStillCalledThenGone) {
  TimerRig rig;
  kiv::util::Delegate d0 = rig.receivers[0].delegate();
  kiv::util::Delegate d1 = rig.receivers[1].delegate();
  rig.manager.install_regular_timer(d0, 0.0);
  rig.manager.install_regular_timer(d1, 0.0);
  rig.receivers[0].on_call = [&] { rig.manager.remove_timer(d1); };
  rig.tick_at(1.0);
  EXPECT_EQ(rig.called_ids(), (std::vector<int>{0, 1}));
  rig.calls.clear();
  rig.tick_at(2.0);
  EXPECT_EQ(rig.called_ids(), (std::vector<int>{0}));
}

TEST(ZarnTimerManager, AOneShotReinstallingItselfFromItsCallbackIsGone) {
  TimerRig rig;
  kiv::util::Delegate d = rig.receivers[0].delegate();
  rig.manager.install_one_shot_timer(d, 0.1, 1.0);
  rig.receivers[0].on_call = [&] { rig.manager.install_one_shot_timer(d, 0.1, 2.0); };
  rig.tick_at(2.0);
  EXPECT_EQ(rig.calls.size(), 1u);
  EXPECT_EQ(rig.manager.get_nbr_timers(), 0u);
  rig.tick_at(3.0);
  EXPECT_EQ(rig.calls.size(), 1u);
}

TEST(ZarnTimerManager, ATimerInstalledDuringATickRunsFromTheNext) {
  TimerRig rig;
  kiv::util::Delegate d0 = rig.receivers[0].delegate();
  kiv::util::Delegate d2 = rig.receivers[2].delegate();
  rig.manager.install_regular_timer(d0, 0.0);
  rig.receivers[0].on_call = [&] {
    rig.manager.install_regular_timer(d2, 1.0);
    rig.receivers[0].on_call = nullptr;
  };
  rig.tick_at(1.0);
  EXPECT_EQ(rig.called_ids(), (std::vector<int>{0}));
  rig.calls.clear();
  rig.tick_at(2.0);
  EXPECT_EQ(rig.calls, (std::vector<Call>{{0, 2.0, 0.0}, {2, 2.0, 1.0}}));
}

TEST(ZarnTimerManager, RemovingAReceiversTimersDuringATickTakesEffectAtItsEnd) {
  TimerRig rig;
  kiv::util::Delegate d0 = rig.receivers[0].delegate();
  kiv::util::Delegate d1 = rig.receivers[1].delegate();
  kiv::util::Delegate d1_other = rig.receivers[1].other_delegate();
  rig.manager.install_regular_timer(d0, 0.0);
  rig.manager.install_regular_timer(d1, 0.0);
  rig.manager.install_one_shot_timer(d1_other, 100.0, 0.0);
  rig.receivers[0].on_call = [&] { rig.manager.remove_timers(&rig.receivers[1]); };
  rig.tick_at(1.0);
  EXPECT_EQ(rig.called_ids(), (std::vector<int>{0, 1}));
  EXPECT_EQ(rig.manager.get_nbr_timers(), 1u);
}

TEST(ZarnTimerManager, RemovingAReceiversTimersOutsideATickIsImmediate) {
  TimerRig rig;
  kiv::util::Delegate d0 = rig.receivers[0].delegate();
  kiv::util::Delegate d1 = rig.receivers[1].delegate();
  kiv::util::Delegate d1_other = rig.receivers[1].other_delegate();
  rig.manager.install_regular_timer(d0, 0.0);
  rig.manager.install_regular_timer(d1, 0.0);
  rig.manager.install_regular_timer(d1_other, 0.0);
  rig.manager.remove_timers(&rig.receivers[1]);
  EXPECT_EQ(rig.manager.get_nbr_timers(), 1u);
  rig.manager.remove_timers(&rig.receivers[2]);
  EXPECT_EQ(rig.manager.get_nbr_timers(), 1u);
}

TEST(ZarnTimerManager, ADelegateWithoutStubIsSkipped) {
  TimerRig rig;
  kiv::util::Delegate empty;
  kiv::util::Delegate d0 = rig.receivers[0].delegate();
  rig.manager.install_regular_timer(empty, 0.0);
  rig.manager.install_regular_timer(d0, 0.0);
  rig.tick_at(1.0);
  EXPECT_EQ(rig.called_ids(), (std::vector<int>{0}));
}

TEST(ZarnTimerManager, DestroyingTheManagerCallsNothing) {
  std::vector<Call> calls;
  Receiver receiver;
  receiver._calls_ptr = &calls;
  {
    TimerManager manager;
    kiv::util::Delegate d = receiver.delegate();
    manager.install_regular_timer(d, 0.0);
  }
  EXPECT_TRUE(calls.empty());
}

} // namespace
} // namespace kiv::zarn
