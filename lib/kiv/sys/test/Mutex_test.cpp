#include "test_support/AllocCounter.h"
#include "TestHelpers.h"

#include "kiv/odbg/Debugger.h"
#include "kiv/sys/CritSec.h"
#include "kiv/sys/Mutex.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kiv::sys::test {
namespace {

using kiv::odbg::Debugger;
using kiv::test::LogCapture;

// The text of the run-time error fn raises, "" when it raises none.
template <class Fn>
std::string error_of(Fn fn) {
  try {
    fn();
  } catch (const std::runtime_error &ex) {
    return ex.what();
  }
  return "";
}

TEST(Mutex, SecondLockByTheHolderRaisesWhileAnotherThreadStaysBlocked) {
  Watchdog watchdog(30.0, "Mutex second lock");
  Mutex mutex;
  mutex.lock();

  std::atomic<bool> other_locked_flag{false};
  std::thread other([&] {
    mutex.lock();
    other_locked_flag = true;
    mutex.unlock();
  });
  ThreadMgr::sleep(0.02);

  LogCapture cap;
  EXPECT_EQ(error_of([&] { mutex.lock(); }), "kiv::sys::Mutex::lock(): Mutex already locked by this thread.");
  ASSERT_EQ(cap.lines().size(), 1u);
  EXPECT_EQ(cap.lines()[0].level, Debugger::Level_ERROR);
  EXPECT_EQ(cap.lines()[0].text, "lock(): Mutex already locked by this thread.");

  // Still held by the first lock: the other thread waits.
  ThreadMgr::sleep(0.05);
  EXPECT_FALSE(other_locked_flag);

  mutex.unlock();
  EXPECT_TRUE(wait_until([&] { return other_locked_flag.load(); }));
  other.join();

  // Usable again by its former holder.
  mutex.lock();
  mutex.unlock();
}

TEST(Mutex, UnlockByAThreadThatDoesNotHoldItRaises) {
  Watchdog watchdog(30.0, "Mutex unlock");
  const char *const expected = "kiv::sys::Mutex::unlock(): Mutex not locked.";
  Mutex mutex;
  {
    LogCapture cap;
    EXPECT_EQ(error_of([&] { mutex.unlock(); }), expected); // never locked
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0].level, Debugger::Level_ERROR);
    EXPECT_EQ(cap.lines()[0].text, "unlock(): Mutex not locked.");
  }

  mutex.lock();
  mutex.unlock();
  EXPECT_EQ(error_of([&] { mutex.unlock(); }), expected); // unlocked twice

  // Held by this thread: another thread may not release it.
  mutex.lock();
  std::string other_error;
  std::thread other([&] { other_error = error_of([&] { mutex.unlock(); }); });
  other.join();
  EXPECT_EQ(other_error, expected);
  mutex.unlock();
}

TEST(Mutex, CreatingOneAllocatesNothing) {
  kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
  { Mutex mutex; }
  EXPECT_EQ(counter.count(), 0);
}

TEST(CritSec, GuardHoldsTheMutexAtMostOnceAndReleasesItAtTheEnd) {
  Watchdog watchdog(30.0, "CritSec");
  LogCapture cap; // the probing locks log their refusals
  Mutex mutex;
  // A lock by this thread raises exactly when a guard of this thread holds it.
  auto held_flag = [&] {
    if (!error_of([&] { mutex.lock(); }).empty()) {
      return true;
    }
    mutex.unlock();
    return false;
  };

  {
    CritSec guard(mutex, false);
    EXPECT_FALSE(held_flag());
    guard.leave(); // holds nothing: does nothing
    EXPECT_FALSE(held_flag());
    guard.enter();
    guard.enter(); // already held: locks once
    EXPECT_TRUE(held_flag());
    guard.leave();
    EXPECT_FALSE(held_flag());
    guard.enter();
  }
  EXPECT_FALSE(held_flag()); // the destructor unlocked

  {
    CritSec guard(mutex);
    EXPECT_TRUE(held_flag());
  }
  EXPECT_FALSE(held_flag());
  {
    CritSec guard(mutex);
    guard.leave();
  }
  EXPECT_FALSE(held_flag());
}

TEST(MutexStress, GuardedCounterLosesNoIncrement) {
  constexpr int NBR_THREADS = 8;
  constexpr int NBR_INCREMENTS = 20000;
  Watchdog watchdog(60.0, "Mutex stress");
  Mutex mutex;
  long counter = 0;
  std::vector<std::thread> threads;
  for (int idx = 0; idx < NBR_THREADS; ++idx) {
    threads.emplace_back([&, idx] {
      for (int nbr = 0; nbr < NBR_INCREMENTS; ++nbr) {
        if ((nbr + idx) % 2 == 0) {
          CritSec guard(mutex);
          ++counter;
        } else {
          mutex.lock();
          ++counter;
          mutex.unlock();
        }
      }
    });
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(counter, long(NBR_THREADS) * NBR_INCREMENTS);
}

} // namespace
} // namespace kiv::sys::test
