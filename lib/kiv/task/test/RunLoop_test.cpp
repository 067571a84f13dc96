#include "kiv/odbg/Debugger.h"
#include "kiv/sys/ThreadMgr.h"
#include "kiv/task/Event.h"
#include "kiv/task/EventProvider.h"
#include "kiv/task/Observer.h"
#include "kiv/task/RunLoop.h"
#include "kiv/task/RunLoopManager.h"
#include "kiv/task/RunLoopOnce.h"
#include "kiv/task/test/LoopThread.h"
#include "kiv/task/test/Recorder.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using kiv::odbg::Debugger;
using kiv::sys::ThreadMgr;
using kiv::task::Event;
using kiv::task::EventProvider;
using kiv::task::Observer;
using kiv::task::RunLoop;
using kiv::task::RunLoopBase;
using kiv::task::RunLoopManager;
using kiv::task::RunLoopOnce;
namespace kt = kiv::task::test;
using kt::Recorder;
using kt::ScopedCurrent;

// A worker loop whose wake-ups can be held back and are counted.
class GatedLoop : public RunLoop {
public:
  void hold() { _hold_flag = true; }
  void release_held() {
    _hold_flag = false;
    if (_nbr_held.exchange(0) > 0) {
      RunLoop::do_signal();
    }
  }
  int get_nbr_signals() const { return _nbr_signals; }
  bool has_do_run_returned() const { return _do_run_returned_flag; }
  bool try_nested_pass() { return process_pre(); }

protected:
  void do_signal() override {
    ++_nbr_signals;
    if (_hold_flag) {
      ++_nbr_held;
    } else {
      RunLoop::do_signal();
    }
  }
  bool do_run() override {
    const bool result = RunLoop::do_run();
    _do_run_returned_flag = true;
    return result;
  }

private:
  std::atomic<bool> _hold_flag{false};
  std::atomic<int> _nbr_held{0};
  std::atomic<int> _nbr_signals{0};
  std::atomic<bool> _do_run_returned_flag{false};
};

TEST(RunLoop, two_events_posted_to_a_sleeping_loop_wake_it_once_and_go_in_one_pass) {
  std::vector<std::string> log;
  Recorder rec("rec", log);
  // Held from before the first pass, so that no wake-up reaches the loop
  // and it cannot leave its sleep until released.
  kt::LoopThread<GatedLoop> thread(
      [&](GatedLoop &loop) {
        loop.add(rec.use_observer());
        loop.hold();
      },
      [&](GatedLoop &loop) { loop.remove(rec.use_observer()); });
  GatedLoop &loop = thread.use_loop();
  ASSERT_TRUE(kt::wait_until([&] { return loop.is_waiting(); }));
  const int nbr_signals_before = loop.get_nbr_signals();
  rec.send(1);
  rec.send(2);
  EXPECT_EQ(loop.get_nbr_signals(), nbr_signals_before + 1);
  loop.release_held();
  ASSERT_TRUE(kt::wait_until([&] { return rec._nbr_events == 2; }));
  thread.stop();

  const auto first = std::find(log.begin(), log.end(), "rec event 1");
  ASSERT_NE(first, log.end());
  ASSERT_GE(log.end() - first, 3);
  EXPECT_EQ(first[1], "rec event 2");
  EXPECT_EQ(first[2], "rec post");
  EXPECT_EQ(rec._thread_id, thread.get_thread_id());
}

TEST(RunLoop, notices_follow_the_observer_order_then_the_adding_order) {
  std::vector<std::string> log;
  Recorder a("a", log, 2);
  Recorder b("b", log, 1);
  Recorder c("c", log, 1);
  RunLoopOnce loop(false);
  const ScopedCurrent current(loop);
  loop.add(a.use_observer());
  loop.add(b.use_observer());
  loop.add(c.use_observer());
  EXPECT_TRUE(loop.run());
  loop.stop();
  EXPECT_TRUE(loop.run());
  const std::vector<std::string> expected{"a enter", "b enter", "c enter", "b post", "c post", "a post",
                                          "b exit",  "c exit",  "a exit",  "b post", "c post", "a post"};
  EXPECT_EQ(log, expected);
  loop.remove(a.use_observer());
  loop.remove(b.use_observer());
  loop.remove(c.use_observer());
}

TEST(RunLoop, an_observer_removed_in_its_handler_gets_nothing_more) {
  EventProvider &provider = EventProvider::use_instance();
  const unsigned int free_before = provider.get_nbr_free_events();
  std::vector<std::string> log;
  Recorder rec("rec", log);
  Recorder other("other", log);
  rec._remove_on_event_flag = true;
  RunLoopOnce loop(false);
  const ScopedCurrent current(loop);
  loop.add(rec.use_observer());
  loop.add(other.use_observer());
  rec.send(1);
  rec.send(2);
  other.send(3);
  rec.send(4);
  EXPECT_TRUE(loop.run());
  const std::vector<std::string> expected{"rec enter", "other enter", "rec event 1", "rec exit", "other event 3",
                                          "other post"};
  EXPECT_EQ(log, expected);
  // Detached now: a later send goes straight back to the pool.
  rec.send(5);
  EXPECT_TRUE(loop.run());
  EXPECT_EQ(rec._nbr_events, 1);
  EXPECT_EQ(provider.get_nbr_free_events(), free_before);
  loop.remove(other.use_observer());
}

TEST(RunLoop, events_reach_the_observer_on_the_loop_thread_in_posting_order) {
  std::vector<std::string> log;
  Recorder rec("rec", log);
  kt::LoopThread<> thread([&](RunLoop &loop) { loop.add(rec.use_observer()); },
                          [&](RunLoop &loop) { loop.remove(rec.use_observer()); });
  for (int i = 0; i < 100; ++i) {
    rec.send(i);
  }
  ASSERT_TRUE(kt::wait_until([&] { return rec._nbr_events == 100; }));
  thread.stop();
  EXPECT_EQ(rec._thread_id, thread.get_thread_id());
  int expected = 0;
  for (const std::string &line : log) {
    if (line.rfind("rec event ", 0) == 0) {
      EXPECT_EQ(line, "rec event " + std::to_string(expected));
      ++expected;
    }
  }
  EXPECT_EQ(expected, 100);
}

TEST(RunLoop, stop_from_the_loop_thread_returns_at_once) {
  kt::LoopThread<GatedLoop> thread;
  std::atomic<bool> stop_returned_flag{false};
  thread.call([&] {
    thread.use_loop().stop();
    stop_returned_flag = true;
  });
  EXPECT_TRUE(stop_returned_flag);
  EXPECT_TRUE(kt::wait_until([&] { return thread.is_finished(); }));
}

TEST(RunLoop, stop_from_another_thread_returns_after_run_returned) {
  kt::LoopThread<GatedLoop> thread;
  EXPECT_FALSE(thread.use_loop().has_do_run_returned());
  thread.stop();
  EXPECT_TRUE(thread.use_loop().has_do_run_returned());
}

TEST(RunLoop, a_stopped_worker_loop_can_run_again_on_another_thread) {
  std::vector<std::string> log;
  Recorder rec("rec", log);
  RunLoop loop;
  for (int round = 0; round < 2; ++round) {
    std::atomic<bool> running_flag{false};
    std::thread thread([&] {
      RunLoopManager::use_instance().push_current(loop);
      if (round == 0) {
        loop.add(rec.use_observer());
      }
      running_flag = true;
      EXPECT_FALSE(loop.run());
      RunLoopManager::use_instance().pop_current(loop);
    });
    ASSERT_TRUE(kt::wait_until([&] { return running_flag.load(); }));
    rec.send(round);
    ASSERT_TRUE(kt::wait_until([&] { return rec._nbr_events == round + 1; }));
    {
      const kt::Watchdog watchdog("stop");
      loop.stop();
    }
    thread.join();
  }
  loop.remove(rec.use_observer());
}

TEST(RunLoop, a_driven_loop_stops_for_one_run_then_runs_again) {
  std::vector<std::string> log;
  Recorder rec("rec", log);
  RunLoopOnce loop(false);
  const ScopedCurrent current(loop);
  loop.add(rec.use_observer());
  EXPECT_TRUE(loop.run()); // binds the loop to this thread
  loop.stop();
  EXPECT_TRUE(loop.run()); // the pass that handles the stop
  rec.send(1);
  EXPECT_FALSE(loop.run()); // no dispatch
  EXPECT_EQ(rec._nbr_events, 0);
  EXPECT_TRUE(loop.run());
  EXPECT_EQ(rec._nbr_events, 1);
  loop.remove(rec.use_observer());
}

TEST(RunLoop, a_driven_loop_with_an_external_clock_keeps_the_time_it_is_given) {
  RunLoopOnce external(true);
  RunLoopOnce internal(false);
  const ScopedCurrent current_external(external);
  external.set_time(12.5);
  EXPECT_TRUE(external.run());
  EXPECT_EQ(external.get_time(), 12.5);
  const ScopedCurrent current_internal(internal);
  internal.set_time(-100.0);
  EXPECT_TRUE(internal.run());
  EXPECT_GE(internal.get_time(), 0.0);
}

TEST(RunLoop, a_pass_cannot_start_inside_a_pass) {
  kt::LoopThread<GatedLoop> thread;
  bool nested_flag = true;
  bool processing_flag = false;
  thread.call([&] {
    processing_flag = thread.use_loop().is_processing_event();
    nested_flag = thread.use_loop().try_nested_pass();
  });
  EXPECT_TRUE(processing_flag);
  EXPECT_FALSE(nested_flag);
}

TEST(RunLoop, send_to_a_loop_popped_from_the_manager_delivers_nothing) {
  EventProvider &provider = EventProvider::use_instance();
  const unsigned int free_before = provider.get_nbr_free_events();
  std::vector<std::string> log;
  Recorder rec("rec", log);
  RunLoopOnce loop(false);
  RunLoopManager::use_instance().push_current(loop);
  loop.add(rec.use_observer());
  RunLoopManager::use_instance().pop_current(loop);
  rec.send(1);
  EXPECT_EQ(provider.get_nbr_free_events(), free_before);
  RunLoopManager::use_instance().push_current(loop);
  EXPECT_TRUE(loop.run());
  EXPECT_EQ(rec._nbr_events, 0);
  loop.remove(rec.use_observer());
  RunLoopManager::use_instance().pop_current(loop);
}

TEST(RunLoop, an_observer_not_attached_sends_nothing) {
  EventProvider &provider = EventProvider::use_instance();
  const unsigned int free_before = provider.get_nbr_free_events();
  std::vector<std::string> log;
  Recorder rec("rec", log);
  rec.send(1);
  EXPECT_EQ(provider.get_nbr_free_events(), free_before);
  Event stand_alone;
  kiv::test::LogCapture cap;
  EXPECT_THROW(rec.use_observer().send(stand_alone), std::runtime_error);
}

TEST(RunLoop, release_drops_the_queued_events_with_a_log_line_each) {
  EventProvider &provider = EventProvider::use_instance();
  const unsigned int free_before = provider.get_nbr_free_events();
  std::vector<std::string> log;
  Recorder rec("rec", log);
  RunLoopOnce loop(false);
  {
    const ScopedCurrent current(loop);
    loop.add(rec.use_observer());
    rec.send(1);
    rec.send(2);
  }
  kiv::test::LogCapture cap;
  loop.release();
  int nbr_dropped = 0;
  for (const auto &line : cap.lines()) {
    if (line.text.find("event test::Recorder::send dropped in run loop dtor") != std::string::npos) {
      EXPECT_EQ(line.level, Debugger::Level_INFO);
      ++nbr_dropped;
    }
  }
  EXPECT_EQ(nbr_dropped, 2);
  EXPECT_EQ(provider.get_nbr_free_events(), free_before);
  loop.remove(rec.use_observer());
}

TEST(RunLoop, the_current_loop_is_the_last_one_the_thread_pushed) {
  RunLoopOnce outer(false);
  RunLoopOnce inner(false);
  RunLoopBase *other_thread_current = &outer;
  std::thread([&] { other_thread_current = RunLoopBase::get_current(); }).join();
  EXPECT_EQ(other_thread_current, nullptr);
  RunLoopManager &manager = RunLoopManager::use_instance();
  manager.push_current(outer);
  EXPECT_EQ(RunLoopBase::get_current(), &outer);
  manager.push_current(inner);
  EXPECT_EQ(RunLoopBase::get_current(), &inner);
  manager.pop_current(inner);
  EXPECT_EQ(RunLoopBase::get_current(), &outer);
  manager.pop_current(outer);
  EXPECT_EQ(RunLoopBase::get_current(), nullptr);
}

} // namespace
