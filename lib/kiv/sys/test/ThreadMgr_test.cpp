#include "TestHelpers.h"

#include "kiv/odbg/Debugger.h"
#include "kiv/sys/Err.h"
#include "kiv/sys/ThreadMgr.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace kiv::sys::test {
namespace {

using kiv::odbg::Debugger;
using kiv::test::LogCapture;

// Runs fn in a forked child and returns its exit code, or -1 when it did not
// end within seconds (it is then killed).
int run_in_child(const std::function<int()> &fn, double seconds = 10.0) {
  const pid_t pid = fork();
  if (pid == 0) {
    _exit(fn());
  }
  if (pid < 0) {
    return -2;
  }
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (seconds_since(start) > seconds) {
      ::kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

std::string get_own_thread_name() {
  char buf[16] = {};
  pthread_getname_np(pthread_self(), buf, sizeof(buf));
  return buf;
}

bool has_line(const LogCapture &cap, int level, const std::string &text_part) {
  for (const LogCapture::Line &line : cap.lines()) {
    if (line.level == level && line.text.find(text_part) != std::string::npos) {
      return true;
    }
  }
  return false;
}

TEST(ThreadMgr, CurrentThreadIdIsTheKernelIdAndDiffersPerThread) {
  const ThreadMgr::IdType main_id = ThreadMgr::get_current_thread_id();
  EXPECT_EQ(main_id, ThreadMgr::IdType(syscall(SYS_gettid)));
  EXPECT_NE(main_id, ThreadMgr::get_invalid_thread_id());
  EXPECT_EQ(ThreadMgr::get_invalid_thread_id(), 0u);

  ThreadMgr::IdType other_id = 0;
  ThreadMgr::IdType other_kernel_id = 1;
  std::thread other([&] {
    other_id = ThreadMgr::get_current_thread_id();
    other_kernel_id = ThreadMgr::IdType(syscall(SYS_gettid));
  });
  other.join();
  EXPECT_EQ(other_id, other_kernel_id);
  EXPECT_NE(other_id, main_id);
}

TEST(ThreadMgr, CurrentThreadIdIsFreshInAForkedChild) {
  ASSERT_NE(ThreadMgr::get_current_thread_id(), 0u); // cached in the parent
  const int rc = run_in_child([] { return ThreadMgr::get_current_thread_id() == ThreadMgr::IdType(getpid()) ? 0 : 1; });
  EXPECT_EQ(rc, 0);
}

TEST(ThreadMgr, SetThreadNameCutsAtFifteenBytesWithoutSplittingACharacter) {
  struct Case {
    const char *name;
    const char *expected;
  };
  const Case cases[] = {
      {"short", "short"},
      {"", ""},
      {"exactly15bytes!", "exactly15bytes!"},
      {"abcdefghijklmnopqrst", "abcdefghijklmno"},
      {"abcdefghijklmn\xE2\x82\xAC", "abcdefghijklmn"},                                          // 3-byte euro cut
      {"abcdefghijklm\xF0\x9F\x8E\xB5", "abcdefghijklm"},                                        // 4-byte note cut
      {"\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1", "\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1"},
      {"abcdefghijklm\xC3\xA9xyz", "abcdefghijklm\xC3\xA9"},                                     // fits exactly
  };
  std::vector<std::string> got;
  std::thread named([&] {
    for (const Case &c : cases) {
      ThreadMgr::set_thread_name(c.name);
      got.push_back(get_own_thread_name());
    }
    ThreadMgr::set_thread_name("keep");
    ThreadMgr::set_thread_name(nullptr);
    got.push_back(get_own_thread_name());
  });
  named.join();
  ASSERT_EQ(got.size(), std::size(cases) + 1);
  for (size_t idx = 0; idx < std::size(cases); ++idx) {
    EXPECT_EQ(got[idx], cases[idx].expected) << "name " << idx;
  }
  EXPECT_EQ(got.back(), "keep");
}

TEST(ThreadMgr, CountNbrLogicalProcFollowsTheAffinityMask) {
  EXPECT_GE(ThreadMgr::count_nbr_logical_proc(), 1);
  int expected = -1;
  int got = -2;
  std::thread pinned([&] {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof(mask), &mask) != 0) {
      return;
    }
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &mask)) {
        cpus.push_back(cpu);
      }
    }
    // With four processors or more, a mask like 0b1011: three of the first four.
    cpu_set_t subset;
    CPU_ZERO(&subset);
    if (cpus.size() >= 4) {
      CPU_SET(cpus[0], &subset);
      CPU_SET(cpus[1], &subset);
      CPU_SET(cpus[3], &subset);
      expected = 3;
    } else {
      for (int cpu : cpus) {
        CPU_SET(cpu, &subset);
      }
      expected = int(cpus.size());
    }
    if (sched_setaffinity(0, sizeof(subset), &subset) != 0) {
      return;
    }
    got = ThreadMgr::count_nbr_logical_proc();
  });
  pinned.join();
  ASSERT_GT(expected, 0);
  EXPECT_EQ(got, expected);
}

TEST(ThreadMgr, SetPriorityMapsEveryValueOrLogsTheRefusal) {
  struct Case {
    int priority;
    int policy;
    int nice;
  };
  const Case cases[] = {
      {ThreadMgr::Priority_HIGH, SCHED_FIFO, 0},   {7, SCHED_FIFO, 0},
      {ThreadMgr::Priority_LOW, SCHED_OTHER, 10},  {-3, SCHED_OTHER, 10},
      {ThreadMgr::Priority_NORMAL, SCHED_OTHER, 0},
  };
  // On a thread of its own, so the test program's threads keep their priority.
  std::thread worker([&] {
    for (const Case &c : cases) {
      SCOPED_TRACE(c.priority);
      LogCapture cap;
      const int rc = ThreadMgr::set_priority(static_cast<ThreadMgr::Priority>(c.priority));
      if (rc == Err_OK) {
        int policy = -1;
        sched_param param{};
        pthread_getschedparam(pthread_self(), &policy, &param);
        EXPECT_EQ(policy, c.policy);
        if (c.policy == SCHED_OTHER) {
          errno = 0;
          EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid))), c.nice);
        }
        EXPECT_TRUE(cap.lines().empty());
      } else {
        // Without the privilege (a container may also refuse real-time slots).
        EXPECT_EQ(rc, Err_CANNOT_SET_PRIORITY);
        EXPECT_TRUE(has_line(cap, Debugger::Level_ERROR, "set_priority(): failed on handle 0x"));
      }
    }
  });
  worker.join();
}

TEST(ThreadMgr, SetPriorityHighWithoutThePrivilegeLogsAndTheThreadGoesOn) {
  const int rc = run_in_child([] {
    // Give up the right to real-time scheduling, even as root.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) {
      return 10;
    }
    const unsigned bit = 1u << (CAP_SYS_NICE % 32);
    data[CAP_SYS_NICE / 32].effective &= ~bit;
    data[CAP_SYS_NICE / 32].permitted &= ~bit;
    data[CAP_SYS_NICE / 32].inheritable &= ~bit;
    if (syscall(SYS_capset, &header, data) != 0) {
      return 11;
    }
    const rlimit no_rt{0, 0};
    if (setrlimit(RLIMIT_RTPRIO, &no_rt) != 0) {
      return 12;
    }
    LogCapture cap;
    if (ThreadMgr::set_priority(ThreadMgr::Priority_HIGH) != Err_CANNOT_SET_PRIORITY) {
      return 1;
    }
    if (!has_line(cap, Debugger::Level_ERROR, "set_priority(): failed on handle 0x")) {
      return 2;
    }
    int policy = -1;
    sched_param param{};
    pthread_getschedparam(pthread_self(), &policy, &param);
    return policy == SCHED_FIFO ? 3 : 0;
  });
  EXPECT_EQ(rc, 0);
}

TEST(ThreadMgr, SleepRoundsUpToWholeMillisecondsAndNeverHangsOnOddValues) {
  Watchdog watchdog(10.0, "ThreadMgr::sleep");
  auto start = std::chrono::steady_clock::now();
  ThreadMgr::sleep(0.0001);
  EXPECT_GE(seconds_since(start), 0.001);

  start = std::chrono::steady_clock::now();
  ThreadMgr::sleep(0.02);
  EXPECT_GE(seconds_since(start), 0.02);

  for (double seconds : {0.0, -1.0, -0.0001, std::numeric_limits<double>::quiet_NaN()}) {
    ThreadMgr::sleep(seconds);
  }
  ThreadMgr::yield();
}

} // namespace
} // namespace kiv::sys::test
