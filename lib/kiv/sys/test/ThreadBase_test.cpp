#include "TestHelpers.h"

#include "kiv/odbg/Debugger.h"
#include "kiv/sys/Err.h"
#include "kiv/sys/ThreadBase.h"
#include "kiv/sys/ThreadMgr.h"
#include "kiv/sys/ThreadSync.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace kiv::sys::test {
namespace {

using kiv::odbg::Debugger;
using kiv::test::LogCapture;

bool has_line(const LogCapture &cap, int level, const std::string &text_part) {
  for (const LogCapture::Line &line : cap.lines()) {
    if (line.level == level && line.text.find(text_part) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// Stops when the owner asks through kill().
void poll_until_killed(TestThread &self, std::atomic<bool> &started_flag) {
  started_flag = true;
  while (!self.is_kill_requested()) {
    ThreadMgr::sleep(0.001);
  }
}

TEST(ThreadBase, BodyRunsOnlyAfterRunAndOnItsOwnThread) {
  std::atomic<bool> ran_flag{false};
  std::atomic<ThreadMgr::IdType> body_id{0};
  TestThread thread([&](TestThread &) {
    body_id = ThreadMgr::get_current_thread_id();
    ran_flag = true;
  });
  ThreadMgr::sleep(0.05);
  EXPECT_FALSE(ran_flag);

  ASSERT_EQ(thread.run(), Err_OK);
  ASSERT_TRUE(thread.wait_for_death(10.0));
  EXPECT_TRUE(ran_flag);
  EXPECT_NE(body_id.load(), ThreadMgr::get_invalid_thread_id());
  EXPECT_NE(body_id.load(), ThreadMgr::get_current_thread_id());
}

// The hook sees the thread before its body does.
std::atomic<ThreadMgr::IdType> g_hook_thread_id{0};
std::atomic<bool> g_body_ran_flag{false};
std::atomic<bool> g_hook_before_body_flag{false};
void record_hook() {
  g_hook_thread_id = ThreadMgr::get_current_thread_id();
  g_hook_before_body_flag = !g_body_ran_flag;
}

TEST(ThreadBase, TheStartHookRunsOnTheNewThreadBeforeItsBody) {
  ThreadMgr::set_thread_start_hook(&record_hook);
  std::atomic<ThreadMgr::IdType> body_id{0};
  TestThread thread([&](TestThread &) {
    body_id = ThreadMgr::get_current_thread_id();
    g_body_ran_flag = true;
  });
  ASSERT_EQ(thread.run(), Err_OK);
  ASSERT_TRUE(thread.wait_for_death(10.0));
  ThreadMgr::set_thread_start_hook(nullptr);
  EXPECT_EQ(g_hook_thread_id.load(), body_id.load());
  EXPECT_TRUE(g_hook_before_body_flag);

  // Without a hook nothing more is called.
  g_hook_thread_id = 0;
  TestThread quiet([](TestThread &) {});
  ASSERT_EQ(quiet.run(), Err_OK);
  ASSERT_TRUE(quiet.wait_for_death(10.0));
  EXPECT_EQ(g_hook_thread_id.load(), 0u);
}

TEST(ThreadBase, BodyNeverRunsWhenDestroyedBeforeRun) {
  std::atomic<bool> ran_flag{false};
  LogCapture cap;
  {
    TestThread thread([&](TestThread &) { ran_flag = true; });
  }
  EXPECT_FALSE(ran_flag);
  EXPECT_TRUE(cap.lines().empty());
}

TEST(ThreadBase, WaitForDeathTimesOutOnRunningThreadThenSucceedsWithoutWaiting) {
  ThreadSync release;
  TestThread thread([&](TestThread &) { release.wait(10.0); });
  ASSERT_EQ(thread.run(), Err_OK);
  {
    LogCapture cap;
    EXPECT_FALSE(thread.wait_for_death(0.0));
    EXPECT_TRUE(has_line(cap, Debugger::Level_WARNING, "wait_for_death(): timeout for thread 0x"));
  }
  release.signal(1);
  ASSERT_TRUE(thread.wait_for_death(10.0));
  LogCapture cap;
  EXPECT_TRUE(thread.wait_for_death(0.0));
  EXPECT_TRUE(thread.wait_for_death(-1.0));
  EXPECT_TRUE(cap.lines().empty());
}

TEST(ThreadBase, WaitForDeathFromItsOwnBodyFailsInsteadOfDeadlocking) {
  std::atomic<int> result{-1};
  LogCapture cap;
  TestThread thread([&](TestThread &self) { result = self.wait_for_death(-1.0) ? 1 : 0; });
  ASSERT_EQ(thread.run(), Err_OK);
  ASSERT_TRUE(thread.wait_for_death(10.0));
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(has_line(cap, Debugger::Level_ERROR, "wait_for_death(): Failed for thread 0x"));
}

TEST(ThreadBase, KillStopsCooperativeBodyAndLogsTheMurder) {
  std::atomic<bool> started_flag{false};
  TestThread thread([&](TestThread &self) { poll_until_killed(self, started_flag); });
  ASSERT_EQ(thread.run(), Err_OK);
  ASSERT_TRUE(wait_until([&] { return started_flag.load(); }));

  LogCapture cap;
  thread.kill();
  EXPECT_TRUE(has_line(cap, Debugger::Level_INFO, "murdered thread 0x"));
  EXPECT_TRUE(thread.wait_for_death(0.0));
}

TEST(ThreadBase, KillOfBodyThatIgnoresTheRequestLogsErrorAndThreadGoesOn) {
  ThreadSync release;
  std::atomic<bool> started_flag{false};
  TestThread thread([&](TestThread &) {
    started_flag = true;
    release.wait(30.0);
  });
  ASSERT_EQ(thread.run(), Err_OK);
  ASSERT_TRUE(wait_until([&] { return started_flag.load(); }));
  {
    LogCapture cap;
    thread.kill();
    EXPECT_TRUE(has_line(cap, Debugger::Level_ERROR, "failed to murder thread 0x"));
    EXPECT_FALSE(has_line(cap, Debugger::Level_INFO, "murdered"));
    // Still running: not marked as ended.
    EXPECT_FALSE(thread.wait_for_death(0.0));
  }
  release.signal(1);
  EXPECT_TRUE(thread.wait_for_death(10.0));
}

TEST(ThreadBase, KillBeforeRunEndsThreadWithoutBodyAndRunThenFails) {
  std::atomic<bool> ran_flag{false};
  TestThread thread([&](TestThread &) { ran_flag = true; });
  LogCapture cap;
  thread.kill();
  EXPECT_TRUE(has_line(cap, Debugger::Level_INFO, "murdered thread 0x"));
  EXPECT_TRUE(thread.wait_for_death(0.0));
  EXPECT_EQ(thread.run(), Err_CANNOT_START_THREAD);
  ThreadMgr::sleep(0.02);
  EXPECT_FALSE(ran_flag);
}

TEST(ThreadBase, DestroyingRunningThreadWarnsAndStopsItsBody) {
  std::atomic<bool> started_flag{false};
  std::atomic<bool> ended_flag{false};
  LogCapture cap;
  {
    TestThread thread([&](TestThread &self) {
      poll_until_killed(self, started_flag);
      ended_flag = true;
    });
    ASSERT_EQ(thread.run(), Err_OK);
    ASSERT_TRUE(wait_until([&] { return started_flag.load(); }));
  }
  EXPECT_TRUE(ended_flag);
  EXPECT_TRUE(has_line(cap, Debugger::Level_WARNING, "dtor(): Thread still running, kill required."));
  EXPECT_TRUE(has_line(cap, Debugger::Level_INFO, "murdered thread 0x"));
}

TEST(ThreadBase, RunIsHarmlessWhenCalledTwice) {
  std::atomic<int> nbr_runs{0};
  TestThread thread([&](TestThread &) { ++nbr_runs; });
  EXPECT_EQ(thread.run(), Err_OK);
  EXPECT_EQ(thread.run(), Err_OK);
  ASSERT_TRUE(thread.wait_for_death(10.0));
  EXPECT_EQ(thread.run(), Err_OK);
  EXPECT_EQ(nbr_runs, 1);
}

TEST(ThreadBaseStress, ManyThreadsStartAndEndCleanly) {
  constexpr int NBR_THREADS = 64;
  std::atomic<int> nbr_ran{0};
  std::vector<std::unique_ptr<TestThread>> threads;
  for (int idx = 0; idx < NBR_THREADS; ++idx) {
    threads.push_back(std::make_unique<TestThread>([&](TestThread &) { ++nbr_ran; }));
  }
  // Half are run, half are destroyed parked.
  for (int idx = 0; idx < NBR_THREADS; idx += 2) {
    ASSERT_EQ(threads[idx]->run(), Err_OK);
  }
  for (int idx = 0; idx < NBR_THREADS; idx += 2) {
    EXPECT_TRUE(threads[idx]->wait_for_death(10.0));
  }
  threads.clear();
  EXPECT_EQ(nbr_ran, NBR_THREADS / 2);
}

} // namespace
} // namespace kiv::sys::test
