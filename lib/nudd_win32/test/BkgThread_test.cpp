#include "nudd/BkgContainer.h"
#include "nudd_win32/BkgThreadWin32.h"
#include "nudd/NotificationFlag.h"

#include "test_support/LogCapture.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>

namespace {

using kiv::test::wait_until;

// Counts its passes and records on which threads they ran.
class CountingJob : public nudd::BkgInterface {
public:
  std::atomic<long> nbr_pass{0};
  std::atomic<bool> idle_flag{false};

  std::set<long> threads() const {
    const std::lock_guard<std::mutex> lock(_mutex);
    return _tid_set;
  }

protected:
  void do_process() override {
    const long tid = static_cast<long>(syscall(SYS_gettid));
    idle_flag = (sched_getscheduler(0) == SCHED_IDLE) || (getpriority(PRIO_PROCESS, static_cast<id_t>(tid)) == 19);
    {
      const std::lock_guard<std::mutex> lock(_mutex);
      _tid_set.insert(tid);
    }
    ++nbr_pass;
  }
  nudd::DspInterface &do_get_dsp() const override { return *_dsp_ptr; }
  void do_set_dsp(nudd::DspInterface &dsp) override { _dsp_ptr = &dsp; }

private:
  mutable std::mutex _mutex;
  std::set<long> _tid_set;
  nudd::DspInterface *_dsp_ptr = nullptr;
};

// Blocks in its pass until released.
class StuckJob : public nudd::BkgInterface {
public:
  std::atomic<bool> entered_flag{false};
  void release() {
    const std::lock_guard<std::mutex> lock(_mutex);
    _released_flag = true;
    _cond.notify_all();
  }

protected:
  void do_process() override {
    entered_flag = true;
    std::unique_lock<std::mutex> lock(_mutex);
    _cond.wait(lock, [&] { return _released_flag; });
  }
  nudd::DspInterface &do_get_dsp() const override { return *_dsp_ptr; }
  void do_set_dsp(nudd::DspInterface &dsp) override { _dsp_ptr = &dsp; }

private:
  std::mutex _mutex;
  std::condition_variable _cond;
  bool _released_flag = false;
  nudd::DspInterface *_dsp_ptr = nullptr;
};

TEST(BkgThread, StartingTwiceRunsOneThreadAtLowestPriority) {
  CountingJob job;
  nudd::BkgThreadWin32 thread;
  thread.set_bkg(job);
  EXPECT_EQ(0, thread.start());
  EXPECT_EQ(0, thread.start());
  ASSERT_TRUE(wait_until([&] { return job.nbr_pass >= 3; }));
  thread.stop();
  EXPECT_EQ(1u, job.threads().size());
  EXPECT_EQ(0u, job.threads().count(static_cast<long>(syscall(SYS_gettid))));
  EXPECT_TRUE(job.idle_flag);
}

TEST(BkgThread, StopWithoutStartReturnsAtOnce) {
  nudd::BkgThreadWin32 thread;
  thread.stop();
  EXPECT_FALSE(thread.is_running());
}

TEST(BkgThread, AfterStopTheJobIsNotCalledAgainAndAStartRunsItAnew) {
  CountingJob job;
  nudd::BkgThreadWin32 thread;
  thread.set_bkg(job);
  ASSERT_EQ(0, thread.start());
  ASSERT_TRUE(wait_until([&] { return job.nbr_pass >= 1; }));
  thread.stop();
  EXPECT_FALSE(thread.is_running());
  const long after_stop = job.nbr_pass;
  CountingJob other;
  thread.set_bkg(other);
  ASSERT_EQ(0, thread.start());
  ASSERT_TRUE(wait_until([&] { return other.nbr_pass >= 2; }));
  thread.stop();
  EXPECT_EQ(after_stop, job.nbr_pass);
}

TEST(BkgThread, TheDestructorStopsARunningThread) {
  auto job = std::make_unique<CountingJob>();
  {
    nudd::BkgThreadWin32 thread;
    thread.set_bkg(*job);
    ASSERT_EQ(0, thread.start());
    ASSERT_TRUE(wait_until([&] { return job->nbr_pass >= 1; }));
  }
  // A thread still calling the job would now meet freed memory.
  job.reset();
}

TEST(BkgThread, AStuckJobIsLeftDetachedWithItsJobAfterTheBoundedStop) {
  auto job = std::make_shared<StuckJob>();
  {
    nudd::BkgThreadWin32 thread;
    thread.set_stop_timeout(0.05);
    thread.set_bkg(std::shared_ptr<nudd::BkgInterface>(job));
    ASSERT_EQ(0, thread.start());
    ASSERT_TRUE(wait_until([&] { return job->entered_flag.load(); }));
    kiv::test::LogCapture log;
    thread.stop();
    EXPECT_TRUE(log.contains("BkgThreadWin32::stop(): The job is still running"));
    EXPECT_FALSE(thread.is_running());
  }
  // The detached thread still holds the job; once released it ends and lets go.
  EXPECT_GT(job.use_count(), 1);
  job->release();
  EXPECT_TRUE(wait_until([&] { return job.use_count() == 1; }));
}

TEST(BkgThread, JobListRunsInOrderAndPopsTheLast) {
  struct Recorder : nudd::BkgInterface {
    std::string *log_ptr = nullptr;
    char id = '?';
    nudd::DspInterface *dsp_ptr = nullptr;
    void do_process() override { *log_ptr += id; }
    nudd::DspInterface &do_get_dsp() const override { return *dsp_ptr; }
    void do_set_dsp(nudd::DspInterface &dsp) override { dsp_ptr = &dsp; }
  };
  std::string log;
  Recorder a;
  Recorder b;
  a.log_ptr = &log;
  a.id = 'a';
  b.log_ptr = &log;
  b.id = 'b';
  nudd::BkgContainer list;
  list.pop(); // empty: nothing
  list.push(a);
  list.push(b);
  list.process();
  EXPECT_EQ("ab", log);
  list.pop();
  list.process();
  EXPECT_EQ("aba", log);
  list.restore();
  EXPECT_EQ(0, list.get_nbr_job());
  list.process();
  EXPECT_EQ("aba", log);
}

TEST(BkgThread, PushAndPopWhileTheThreadWalksTheList) {
  // Under ThreadSanitizer this is the race check of the job list; a popped
  // job is destroyed at once, so a pass still inside it would show too.
  CountingJob gesture;
  nudd::BkgContainer list;
  list.push(gesture);
  nudd::BkgThreadWin32 thread;
  thread.set_bkg(list);
  ASSERT_EQ(0, thread.start());
  long nbr_cycle = 0;
  const auto start = std::chrono::steady_clock::now();
  while (gesture.nbr_pass < 8 && kiv::test::seconds_since(start) < kiv::test::WAIT_DEADLINE.count()) {
    auto dsp_job = std::make_unique<CountingJob>();
    list.push(*dsp_job);
    list.pop();
    dsp_job.reset();
    ++nbr_cycle;
  }
  thread.stop();
  EXPECT_GE(gesture.nbr_pass, 8);
  EXPECT_GT(nbr_cycle, 0);
  EXPECT_EQ(1, list.get_nbr_job());
}

TEST(BkgThreadFlag, SetResetAndNotify) {
  struct Flag : nudd::NotificationFlag {
    int nbr_reset = 0;
    int nbr_set = 0;
    void do_reset() override { ++nbr_reset; }
    void do_set() override { ++nbr_set; }
  };
  Flag f;
  EXPECT_FALSE(f());
  f.reset();
  EXPECT_FALSE(f.get_state());
  EXPECT_EQ(1, f.nbr_reset);
  nudd::NotifierInterface source;
  f.notify(source);
  EXPECT_TRUE(f());
  EXPECT_EQ(1, f.nbr_set);
  f.set();
  EXPECT_EQ(2, f.nbr_set);
  nudd::NotificationFlag initially_set(true);
  EXPECT_TRUE(initially_set());
}

TEST(BkgThreadFlag, ACascadeOfThreeFlagsSetsAllThree) {
  nudd::NotificationFlagCascade first;
  nudd::NotificationFlagCascade second;
  nudd::NotificationFlag third;
  first.set_next(&second);
  second.set_next(&third);
  first.set();
  EXPECT_TRUE(first());
  EXPECT_TRUE(second());
  EXPECT_TRUE(third());
  first.reset();
  second.reset();
  third.reset();
  nudd::NotifierInterface param;
  param.set_notification(&first);
  param.send_notification();
  EXPECT_TRUE(third());
}

} // namespace
