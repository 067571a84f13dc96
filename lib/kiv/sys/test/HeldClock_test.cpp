#include "kiv/sys/MonoClock.h"
#include "kiv/sys/ThreadMgr.h"
#include "kiv/sys/TimerReliable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace kiv::sys::test {
namespace {

// What other threads read, each reading many times.
std::vector<double> read_on_threads(int nbr_threads) {
  std::vector<double> reading_arr(static_cast<std::size_t>(nbr_threads), -1.0);
  std::vector<std::thread> thread_arr;
  for (int idx = 0; idx < nbr_threads; ++idx) {
    thread_arr.emplace_back([&reading_arr, idx] {
      const TimerReliable &timer = TimerReliable::use_instance();
      double first = timer.get();
      for (int round = 0; round < 1000; ++round) {
        if (timer.get() != first) {
          first = -2.0; // moved while held
          break;
        }
      }
      reading_arr[static_cast<std::size_t>(idx)] = first;
    });
  }
  for (std::thread &thread : thread_arr) {
    thread.join();
  }
  return reading_arr;
}

// Milliseconds of a reading.
std::int64_t ms_of(double seconds) { return std::llround(seconds * 1000.0); }

TEST(HeldClock, EveryThreadReadsTheHeldTimeUntilAnAdvanceMovesIt) {
  TimerReliable &timer = TimerReliable::use_instance();
  TimerReliable::Hold hold(100.0);
  EXPECT_TRUE(timer.is_held());
  EXPECT_EQ(timer.get(), 100.0);
  for (const double reading : read_on_threads(4)) {
    EXPECT_EQ(reading, 100.0);
  }
  hold.advance(0.25);
  EXPECT_EQ(timer.get(), 100.25);
  for (const double reading : read_on_threads(4)) {
    EXPECT_EQ(reading, 100.25);
  }
  // Whole milliseconds, as the running clock steps.
  hold.advance(0.0004);
  EXPECT_EQ(timer.get(), 100.25);
  hold.advance(0.0006);
  EXPECT_EQ(timer.get(), 100.251);
}

TEST(HeldClock, ReleasingTheHoldReturnsToTheMonotonicClock) {
  TimerReliable &timer = TimerReliable::use_instance();
  // The clock's distance from CLOCK_MONOTONIC, bracketed before and after.
  const std::int64_t mono_before_a = MonoClock::now_ms();
  const std::int64_t before = ms_of(timer.get());
  const std::int64_t mono_before_b = MonoClock::now_ms();
  {
    TimerReliable::Hold hold(100.0);
    hold.advance(0.25);
    EXPECT_EQ(timer.get(), 100.25);
    hold.release();
    EXPECT_FALSE(timer.is_held());
    hold.advance(1.0); // released: changes nothing
    EXPECT_FALSE(timer.is_held());
  }
  const std::int64_t mono_after_a = MonoClock::now_ms();
  const std::int64_t after = ms_of(timer.get());
  const std::int64_t mono_after_b = MonoClock::now_ms();
  EXPECT_GE(after - before, mono_after_a - mono_before_b);
  EXPECT_LE(after - before, mono_after_b - mono_before_a);
}

TEST(HeldClock, TheHoldEndsWithItsScope) {
  TimerReliable &timer = TimerReliable::use_instance();
  {
    const TimerReliable::Hold hold(100.0);
    EXPECT_TRUE(timer.is_held());
  }
  EXPECT_FALSE(timer.is_held());
}

class ChangeCounter {
public:
  static void on_change(void *user_data_ptr) {
    ChangeCounter &counter = *static_cast<ChangeCounter *>(user_data_ptr);
    ++counter._nbr_changes;
    counter._last_thread_id = ThreadMgr::get_current_thread_id();
    counter._last_reading = TimerReliable::use_instance().get();
  }

  std::atomic<int> _nbr_changes{0};
  std::atomic<ThreadMgr::IdType> _last_thread_id{0};
  std::atomic<double> _last_reading{-1.0};
};

TEST(HeldClock, ListenersHearOfEveryChangeOnTheChangingThreadUntilRemoved) {
  TimerReliable &timer = TimerReliable::use_instance();
  ChangeCounter counter;
  timer.add_change_listener(&ChangeCounter::on_change, &counter);
  {
    std::thread other([&] {
      TimerReliable::Hold hold(100.0);
      EXPECT_EQ(counter._nbr_changes, 1);
      EXPECT_EQ(counter._last_reading, 100.0);
      EXPECT_EQ(counter._last_thread_id, ThreadMgr::get_current_thread_id());
      hold.advance(0.25);
      EXPECT_EQ(counter._nbr_changes, 2);
      EXPECT_EQ(counter._last_reading, 100.25);
    });
    other.join();
  }
  // The hold ended with the thread's scope.
  EXPECT_EQ(counter._nbr_changes, 3);
  EXPECT_FALSE(timer.is_held());
  timer.remove_change_listener(&ChangeCounter::on_change, &counter);
  {
    const TimerReliable::Hold hold(100.0);
  }
  EXPECT_EQ(counter._nbr_changes, 3);
}

} // namespace
} // namespace kiv::sys::test
