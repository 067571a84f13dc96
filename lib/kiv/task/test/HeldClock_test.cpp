#include "kiv/sys/ThreadMgr.h"
#include "kiv/sys/TimerReliable.h"
#include "kiv/task/RunLoop.h"
#include "kiv/task/RunLoopBase.h"
#include "kiv/task/RunLoopGui.h"
#include "kiv/task/RunLoopManager.h"
#include "kiv/task/Timer.h"
#include "kiv/task/test/LoopThread.h"
#include "kiv/task/test/Recorder.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using kiv::sys::ThreadMgr;
using kiv::sys::TimerReliable;
using kiv::task::RunLoop;
using kiv::task::RunLoopBase;
using kiv::task::RunLoopGui;
using kiv::task::Timer;
namespace kt = kiv::task::test;

// A one-shot timer that counts its expiries and notes where and at which
// loop time the last one was handled.
class Shot {
public:
  Shot(const char *name_0, double delay) : _timer(name_0) {
    _timer.set_one_shot(delay);
    _timer.bind_process<Shot, &Shot::on_fire>(*this);
  }

  void on_fire() {
    _thread_id = ThreadMgr::get_current_thread_id();
    _loop_time = RunLoopBase::get_current()->get_time();
    ++_nbr_fired;
  }

  Timer _timer;
  std::atomic<int> _nbr_fired{0};
  std::atomic<ThreadMgr::IdType> _thread_id{0};
  std::atomic<double> _loop_time{-1.0};
};

// Returns once the loop sleeps: what it dispatches next comes in a pass
// that starts later, and so reads the time as it is then.
void wait_for_sleep(kt::LoopThread<> &thread) {
  ASSERT_TRUE(kt::wait_until([&] { return thread.use_loop().is_waiting(); }));
}

// Returns once the clock thread has served every alarm armed so far that is
// due by the held time, the loop has dispatched their notices, and sleeps:
// the clock takes requests in order, so an alarm due now, armed after them,
// fires after them, and the loop's queue keeps that order.
void sync_with_clock(kt::LoopThread<> &thread) {
  Shot marker("marker", 0.0);
  thread.call([&] { thread.use_loop().add(marker._timer); });
  const bool fired_flag = kt::wait_until([&] { return marker._nbr_fired == 1; });
  thread.call([&] { thread.use_loop().remove(marker._timer); });
  ASSERT_TRUE(fired_flag);
  wait_for_sleep(thread);
}

TEST(HeldClock, AnAdvanceFiresTheTimersDueByTheHeldTimeEachOnceOnItsLoopThread) {
  TimerReliable::Hold hold(100.0);
  Shot first("first", 0.1);
  Shot second("second", 0.2);
  kt::LoopThread<> thread;
  thread.call([&] {
    thread.use_loop().add(first._timer);
    thread.use_loop().add(second._timer);
  });
  sync_with_clock(thread);
  EXPECT_EQ(first._nbr_fired, 0);
  EXPECT_EQ(second._nbr_fired, 0);

  hold.advance(0.15);
  ASSERT_TRUE(kt::wait_until([&] { return first._nbr_fired == 1; }));
  sync_with_clock(thread);
  EXPECT_EQ(first._nbr_fired, 1);
  EXPECT_EQ(second._nbr_fired, 0);
  EXPECT_EQ(first._loop_time, 100.15);

  hold.advance(0.05);
  ASSERT_TRUE(kt::wait_until([&] { return second._nbr_fired == 1; }));
  sync_with_clock(thread);
  EXPECT_EQ(first._nbr_fired, 1);
  EXPECT_EQ(second._nbr_fired, 1);
  EXPECT_EQ(second._loop_time, 100.2);
  EXPECT_EQ(first._thread_id, thread.get_thread_id());
  EXPECT_EQ(second._thread_id, thread.get_thread_id());

  thread.call([&] {
    thread.use_loop().remove(first._timer);
    thread.use_loop().remove(second._timer);
  });
}

TEST(HeldClock, AnAlarmArmedBeforeTheHoldFiresWhenTheHeldTimeReachesIt) {
  Shot shot("shot", 1000.0);
  kt::LoopThread<> thread;
  const double armed = TimerReliable::use_instance().get();
  // Armed on the running clock, so due at least 1000 s after armed.
  thread.call([&] { thread.use_loop().add(shot._timer); });
  TimerReliable::Hold hold(armed + 999.0);
  sync_with_clock(thread);
  EXPECT_EQ(shot._nbr_fired, 0);
  // Past the latest due time the arming could have computed.
  hold.advance(100.0);
  EXPECT_TRUE(kt::wait_until([&] { return shot._nbr_fired == 1; }));
  thread.call([&] { thread.use_loop().remove(shot._timer); });
}

TEST(HeldClock, AGuiLoopPassReadsTheHeldTime) {
  RunLoopGui &gui = RunLoopGui::use_instance();
  const kt::ScopedCurrent current(gui);
  TimerReliable::Hold hold(100.0);
  gui.req_process();
  EXPECT_EQ(gui.get_time(), 100.0);
  hold.advance(0.25);
  EXPECT_EQ(gui.get_time(), 100.0); // until the next pass
  gui.req_process();
  EXPECT_EQ(gui.get_time(), 100.25);
}

TEST(HeldClock, AWorkerLoopPassReadsTheHeldTime) {
  TimerReliable::Hold hold(100.0);
  kt::LoopThread<> thread;
  double loop_time = -1.0;
  thread.call([&] { loop_time = thread.use_loop().get_time(); });
  EXPECT_EQ(loop_time, 100.0);
  wait_for_sleep(thread);
  hold.advance(0.25);
  thread.call([&] { loop_time = thread.use_loop().get_time(); });
  EXPECT_EQ(loop_time, 100.25);
}

} // namespace
