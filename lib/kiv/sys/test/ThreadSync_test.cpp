#include "TestHelpers.h"

#include "kiv/odbg/Debugger.h"
#include "kiv/sys/ThreadSync.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <thread>
#include <vector>

namespace kiv::sys::test {
namespace {

using kiv::odbg::Debugger;
using kiv::test::LogCapture;

TEST(ThreadSync, WaitWithoutLimitBlocksUntilSignal) {
  ThreadSync sync;
  std::atomic<int> result{-1};
  std::thread waiter([&] { result = sync.wait(-1.0) ? 1 : 0; });
  ThreadMgr::sleep(0.05);
  EXPECT_EQ(result, -1);
  sync.signal(1);
  EXPECT_TRUE(wait_until([&] { return result != -1; }));
  if (result == -1) {
    sync.signal(1); // let the waiter go so that the join cannot hang
  }
  waiter.join();
  EXPECT_EQ(result, 0);
}

TEST(ThreadSync, SignalOfThreeLetsThreeWaitsThroughAndTheFourthTimesOut) {
  ThreadSync sync;
  sync.signal(3);
  EXPECT_FALSE(sync.wait(0.0));
  EXPECT_FALSE(sync.wait(-1.0));
  EXPECT_FALSE(sync.wait(0.05));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(sync.wait(0.05));
  EXPECT_GE(seconds_since(start), 0.049);
}

TEST(ThreadSync, SignalOfZeroOrLessChangesNothing) {
  for (int count : {0, -5, INT_MIN}) {
    SCOPED_TRACE(count);
    ThreadSync sync;
    sync.signal(count);
    EXPECT_TRUE(sync.wait(0.0));
  }
}

TEST(ThreadSync, SignalPastTheMaximumIsLoggedAndAddsNothing) {
  ThreadSync sync;
  sync.signal(int(ThreadSync::MAX_COUNT) - 1);
  {
    LogCapture cap;
    sync.signal(2);
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0].level, Debugger::Level_ERROR);
    EXPECT_TRUE(cap.contains("signal(): Cannot release sempaphore (handle 0x"));
  }
  LogCapture cap;
  sync.signal(1); // exactly up to the maximum
  EXPECT_TRUE(cap.lines().empty());
  EXPECT_FALSE(sync.wait(0.0));
}

TEST(ThreadSync, EachWakeUpReleasesExactlyOneWaiter) {
  constexpr int NBR_WAITERS = 4;
  ThreadSync sync;
  std::atomic<int> nbr_woken{0};
  std::vector<std::thread> waiters;
  for (int idx = 0; idx < NBR_WAITERS; ++idx) {
    waiters.emplace_back([&] {
      if (!sync.wait(30.0)) {
        ++nbr_woken;
      }
    });
  }
  sync.signal(2);
  EXPECT_TRUE(wait_until([&] { return nbr_woken == 2; }));
  ThreadMgr::sleep(0.05);
  EXPECT_EQ(nbr_woken, 2);
  sync.signal(2);
  EXPECT_TRUE(wait_until([&] { return nbr_woken == NBR_WAITERS; }));
  for (std::thread &waiter : waiters) {
    waiter.join();
  }
}

TEST(ThreadSyncStress, EveryWakeUpIsTakenOnceAcrossThreads) {
  constexpr int NBR_SIGNALLERS = 4;
  constexpr int NBR_WAITERS = 4;
  constexpr int NBR_SIGNALS = 3000; // per signaller, in batches of 1 to 3
  ThreadSync sync;
  std::atomic<int> nbr_signalled{0};
  std::atomic<int> nbr_taken{0};
  std::atomic<bool> stop_flag{false};
  std::vector<std::thread> waiters;
  std::vector<std::thread> signallers;
  for (int idx = 0; idx < NBR_WAITERS; ++idx) {
    waiters.emplace_back([&] {
      while (!stop_flag) {
        if (!sync.wait(0.01)) {
          ++nbr_taken;
        }
      }
    });
  }
  for (int idx = 0; idx < NBR_SIGNALLERS; ++idx) {
    signallers.emplace_back([&, idx] {
      for (int nbr = 0; nbr < NBR_SIGNALS; ++nbr) {
        const int count = 1 + (nbr + idx) % 3;
        nbr_signalled += count;
        sync.signal(count);
      }
    });
  }
  for (std::thread &thread : signallers) {
    thread.join();
  }
  EXPECT_TRUE(wait_until([&] { return nbr_taken == nbr_signalled; }, 60.0));
  stop_flag = true;
  for (std::thread &thread : waiters) {
    thread.join();
  }
  EXPECT_EQ(nbr_taken, nbr_signalled);
  EXPECT_TRUE(sync.wait(0.0));
}

// Waiters that timed out leave nothing behind: a later wake-up stays pending
// for the next wait instead of going to a waiter that already left.
TEST(ThreadSync, WaitersThatTimedOutDoNotSwallowALaterWakeUp) {
  constexpr int NBR_WAITERS = 3;
  ThreadSync sync;
  std::atomic<int> nbr_timed_out{0};
  std::vector<std::thread> waiters;
  for (int idx = 0; idx < NBR_WAITERS; ++idx) {
    waiters.emplace_back([&] {
      if (sync.wait(0.02)) {
        ++nbr_timed_out;
      }
    });
  }
  for (std::thread &waiter : waiters) {
    waiter.join();
  }
  EXPECT_EQ(nbr_timed_out, NBR_WAITERS);
  sync.signal(2);
  EXPECT_FALSE(sync.wait(0.0));
  EXPECT_FALSE(sync.wait(1.0));
  EXPECT_TRUE(sync.wait(0.0));
}

// Waiters with short time-outs race the signallers, so that many time out
// just as a wake-up is counted for them: each wake-up is still taken once.
TEST(ThreadSyncStress, WakeUpsRacingShortTimeOutsAreTakenOnce) {
  constexpr int NBR_WAITERS = 4;
  constexpr int NBR_SIGNALS = 4000;
  ThreadSync sync;
  std::atomic<int> nbr_taken{0};
  std::atomic<bool> stop_flag{false};
  std::vector<std::thread> waiters;
  for (int idx = 0; idx < NBR_WAITERS; ++idx) {
    waiters.emplace_back([&] {
      while (!stop_flag) {
        if (!sync.wait(0.001)) {
          ++nbr_taken;
        }
      }
    });
  }
  for (int nbr = 0; nbr < NBR_SIGNALS; ++nbr) {
    sync.signal(1);
    if (nbr % 64 == 0) {
      ThreadMgr::sleep(0.001);
    }
  }
  EXPECT_TRUE(wait_until([&] { return nbr_taken == NBR_SIGNALS; }, 60.0));
  stop_flag = true;
  for (std::thread &thread : waiters) {
    thread.join();
  }
  EXPECT_EQ(nbr_taken, NBR_SIGNALS);
  EXPECT_TRUE(sync.wait(0.0));
}

// The waiter polls, so it often takes the wake-up between the signaller's
// unlock and its wake-up call, and destroys the object at once: the
// signaller must be done with it by then (the sanitizers see a late touch).
TEST(ThreadSyncStress, AWaiterMayDestroyTheObjectAsSoonAsItsWaitReturns) {
  constexpr int NBR_ROUNDS = 2000;
  std::atomic<ThreadSync *> sync_ptr{nullptr};
  std::atomic<bool> stop_flag{false};
  std::thread signaller([&] {
    while (!stop_flag) {
      ThreadSync *ptr = sync_ptr.exchange(nullptr);
      if (ptr != nullptr) {
        ptr->signal(1);
      }
    }
  });
  int nbr_taken = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < NBR_ROUNDS; ++round) {
    auto *sync = new ThreadSync;
    sync_ptr = sync;
    bool taken_flag = false;
    while (!taken_flag && seconds_since(start) < 60.0) {
      taken_flag = !sync->wait(0.0);
    }
    if (!taken_flag && sync_ptr.exchange(nullptr) == nullptr) {
      // The signaller has it: its wake-up must come before the object goes.
      taken_flag = !sync->wait(10.0);
    }
    nbr_taken += taken_flag ? 1 : 0;
    delete sync;
    if (!taken_flag) {
      break;
    }
  }
  stop_flag = true;
  signaller.join();
  EXPECT_EQ(nbr_taken, NBR_ROUNDS);
}

} // namespace
} // namespace kiv::sys::test
