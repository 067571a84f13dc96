#include "kiv/sys/ThreadMgr.h"
#include "kiv/task/Clock.h"
#include "kiv/task/EventProvider.h"
#include "kiv/task/RunLoop.h"
#include "kiv/task/RunLoopOnce.h"
#include "kiv/task/Timer.h"
#include "kiv/task/test/LoopThread.h"
#include "kiv/task/test/Recorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using kiv::sys::ThreadMgr;
using kiv::task::Clock;
using kiv::task::RunLoop;
using kiv::task::RunLoopBase;
using kiv::task::RunLoopOnce;
using kiv::task::Timer;
namespace kt = kiv::task::test;
using Stamp = std::chrono::steady_clock::time_point;

// Whole milliseconds of the timers' clock: an expiry may come up to one
// step before the exact delay.
constexpr double STEP = 0.0015;

// A timer with a handler that records when and where it fired.
class Alarm {
public:
  explicit Alarm(const char *name_0, std::vector<std::string> *order_ptr = nullptr)
      : _name_0(name_0), _order_ptr(order_ptr), _timer(name_0) {
    _timer.bind_process<Alarm, &Alarm::on_fire>(*this);
  }

  void on_fire() {
    {
      const std::lock_guard<std::mutex> lock(_mutex);
      _stamp_arr.push_back(std::chrono::steady_clock::now());
    }
    _thread_id = ThreadMgr::get_current_thread_id();
    if (_order_ptr != nullptr) {
      _order_ptr->push_back(_name_0);
    }
    if (_handler_time > 0) {
      std::this_thread::sleep_for(std::chrono::duration<double>(_handler_time));
    }
    if (_re_add_once_flag) {
      _re_add_once_flag = false;
      RunLoopBase &loop = *RunLoopBase::get_current();
      loop.remove(_timer);
      loop.add(_timer);
    }
    ++_nbr_fired;
  }

  std::vector<Stamp> get_stamps() {
    const std::lock_guard<std::mutex> lock(_mutex);
    return _stamp_arr;
  }

  const char *_name_0;
  std::vector<std::string> *_order_ptr;
  Timer _timer;
  std::atomic<int> _nbr_fired{0};
  std::atomic<ThreadMgr::IdType> _thread_id{0};
  double _handler_time = 0;
  bool _re_add_once_flag = false;

private:
  std::mutex _mutex;
  std::vector<Stamp> _stamp_arr;
};

TEST(Timer, AOneShotTimerFiresOnceOnItsLoopThread) {
  Alarm alarm("one_shot");
  alarm._timer.set_one_shot(0.2);
  EXPECT_TRUE(alarm._timer.is_one_shot());
  EXPECT_FALSE(alarm._timer.is_periodic());
  EXPECT_EQ(alarm._timer.get_delay(), 0.2);
  Stamp added;
  kt::LoopThread<> thread;
  thread.call([&] {
    added = std::chrono::steady_clock::now();
    thread.use_loop().add(alarm._timer);
  });
  ASSERT_TRUE(kt::wait_until([&] { return alarm._nbr_fired == 1; }));
  // Time for a second expiry, which must not come.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  thread.call([&] { thread.use_loop().remove(alarm._timer); });
  EXPECT_EQ(alarm._nbr_fired, 1);
  EXPECT_EQ(alarm._thread_id, thread.get_thread_id());
  EXPECT_GE(std::chrono::duration<double>(alarm.get_stamps()[0] - added).count(), 0.2 - STEP);
}

TEST(Timer, APeriodicTimerCountsItsPeriodFromTheEndOfItsHandler) {
  Alarm alarm("periodic");
  alarm._timer.set_periodic(0.1);
  alarm._handler_time = 0.03;
  EXPECT_EQ(alarm._timer.get_period(), 0.1);
  kt::LoopThread<> thread;
  thread.call([&] { thread.use_loop().add(alarm._timer); });
  ASSERT_TRUE(kt::wait_until([&] { return alarm._nbr_fired >= 4; }));
  thread.call([&] { thread.use_loop().remove(alarm._timer); });
  const std::vector<Stamp> stamp_arr = alarm.get_stamps();
  for (std::size_t i = 1; i < stamp_arr.size(); ++i) {
    EXPECT_GE(std::chrono::duration<double>(stamp_arr[i] - stamp_arr[i - 1]).count(), 0.13 - STEP) << i;
  }
}

TEST(Timer, TimersDueTogetherFireInArmingOrder) {
  for (const bool reversed_flag : {false, true}) {
    std::vector<std::string> order;
    Alarm a("a", &order);
    Alarm b("b", &order);
    a._timer.set_one_shot(0.05);
    b._timer.set_one_shot(0.05);
    kt::LoopThread<> thread;
    thread.call([&] {
      thread.use_loop().add(reversed_flag ? b._timer : a._timer);
      thread.use_loop().add(reversed_flag ? a._timer : b._timer);
    });
    ASSERT_TRUE(kt::wait_until([&] { return a._nbr_fired + b._nbr_fired == 2; }));
    thread.call([&] {
      thread.use_loop().remove(a._timer);
      thread.use_loop().remove(b._timer);
    });
    const std::vector<std::string> expected =
        reversed_flag ? std::vector<std::string>{"b", "a"} : std::vector<std::string>{"a", "b"};
    EXPECT_EQ(order, expected);
  }
}

// A driven loop lets notices pile up in its queue while it is not run.
TEST(Timer, RemovingATimerWhoseNoticeIsQueuedCallsNothingAndDoesNotReArm) {
  Alarm alarm("periodic");
  alarm._timer.set_periodic(0.02);
  kiv::task::EventProvider &provider = kiv::task::EventProvider::use_instance();
  RunLoopOnce loop(false);
  const kt::ScopedCurrent current(loop);
  const unsigned int free_before = provider.get_nbr_free_events();
  loop.add(alarm._timer);
  ASSERT_TRUE(loop.run());
  // The notice is queued once its event has left the pool.
  ASSERT_TRUE(kt::wait_until([&] { return provider.get_nbr_free_events() == free_before - 1; }));
  loop.remove(alarm._timer);
  // The clock may still be on its way to the queue: run until the notice
  // came and went.
  EXPECT_TRUE(kt::wait_until([&] {
    loop.run();
    return provider.get_nbr_free_events() == free_before;
  }));
  EXPECT_EQ(alarm._nbr_fired, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(loop.run());
  EXPECT_EQ(alarm._nbr_fired, 0);
  EXPECT_EQ(provider.get_nbr_free_events(), free_before);
}

TEST(Timer, RemovingAndAddingATimerInItsHandlerLeavesOneAlarm) {
  kiv::task::EventProvider &provider = kiv::task::EventProvider::use_instance();
  Alarm alarm("periodic");
  alarm._timer.set_periodic(0.02);
  alarm._re_add_once_flag = true;
  RunLoopOnce loop(false);
  const kt::ScopedCurrent current(loop);
  const unsigned int free_before = provider.get_nbr_free_events();
  loop.add(alarm._timer);
  ASSERT_TRUE(kt::wait_until([&] {
    loop.run();
    return alarm._nbr_fired == 1;
  }));
  // However long the loop is not run, one alarm takes one notice event.
  for (int round = 0; round < 3; ++round) {
    const int nbr_before = alarm._nbr_fired;
    ASSERT_TRUE(kt::wait_until([&] { return provider.get_nbr_free_events() == free_before - 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(provider.get_nbr_free_events(), free_before - 1) << round;
    ASSERT_TRUE(kt::wait_until([&] {
      loop.run();
      return alarm._nbr_fired == nbr_before + 1;
    }));
  }
  loop.remove(alarm._timer);
}

TEST(Timer, ADelayOfZeroOrLessFiresAtTheNextClockPass) {
  for (const double delay : {0.0, -1.0}) {
    Alarm alarm("now");
    alarm._timer.set_one_shot(delay);
    kt::LoopThread<> thread;
    thread.call([&] { thread.use_loop().add(alarm._timer); });
    EXPECT_TRUE(kt::wait_until([&] { return alarm._nbr_fired == 1; })) << delay;
    thread.call([&] { thread.use_loop().remove(alarm._timer); });
  }
}

TEST(Timer, ATimerWithoutKindArmsNothing) {
  Alarm alarm("inert");
  RunLoopOnce loop(false);
  const kt::ScopedCurrent current(loop);
  loop.add(alarm._timer);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  loop.run();
  EXPECT_EQ(alarm._nbr_fired, 0);
  loop.remove(alarm._timer);
}

TEST(Timer, AOneShotTimerFiresAgainAfterRemoveAndAdd) {
  Alarm alarm("again");
  alarm._timer.set_one_shot(0.01);
  RunLoopOnce loop(false);
  const kt::ScopedCurrent current(loop);
  for (int round = 1; round <= 2; ++round) {
    loop.add(alarm._timer);
    ASSERT_TRUE(kt::wait_until([&] {
      loop.run();
      return alarm._nbr_fired == round;
    }));
    loop.remove(alarm._timer);
  }
}

TEST(Timer, NoticesForALoopNoLongerRegisteredAreDropped) {
  Alarm alarm("orphan");
  alarm._timer.set_one_shot(0.01);
  RunLoopOnce loop(false);
  {
    const kt::ScopedCurrent current(loop);
    loop.add(alarm._timer);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  const kt::ScopedCurrent current(loop);
  loop.run();
  EXPECT_EQ(alarm._nbr_fired, 0);
  loop.remove(alarm._timer);
}

TEST(Clock, DestroyingTheClockWithAlarmsPendingEndsItsThreadPromptly) {
  RunLoopOnce loop(false);
  Timer timer("far");
  const auto start = std::chrono::steady_clock::now();
  {
    const kt::Watchdog watchdog("Clock::~Clock()");
    auto clock = std::make_unique<Clock>();
    clock->bind_alarm(&loop, &timer, 100.0);
    clock->bind_alarm(&loop, &timer, 0.5);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    clock.reset();
  }
  EXPECT_LT(kt::seconds_since(start), 10.0);
}

TEST(Clock, ReleaseEndsTheThreadWithoutWaiting) {
  const kt::Watchdog watchdog("Clock::release()");
  auto clock = std::make_unique<Clock>();
  clock->release();
  EXPECT_TRUE(clock->wait_for_death(10.0));
}

} // namespace
