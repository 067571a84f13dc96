#include "TestHelpers.h"

#include "kiv/sys/CpuTimer.h"
#include "kiv/sys/TimerFine.h"
#include "kiv/sys/TimerFineImpl.h"
#include "kiv/sys/TimerReliable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace kiv::sys::test {
namespace {

// Reads clock n times; false as soon as a reading is smaller than the one before.
template <class Clock>
bool never_decreases(Clock &clock, int n) {
  double prev = clock.get();
  for (int idx = 0; idx < n; ++idx) {
    const double cur = clock.get();
    if (cur < prev) {
      return false;
    }
    prev = cur;
  }
  return true;
}

bool is_whole_ms(double seconds) {
  const double ms = seconds * 1000.0;
  return std::fabs(ms - std::round(ms)) < 1e-6;
}

TEST(TimerReliable, IsOneClockThatCountsMillisecondsAndNeverGoesBack) {
  TimerReliable &timer = TimerReliable::use_instance();
  TimerReliable *other_ptr = nullptr;
  std::thread other([&] { other_ptr = &TimerReliable::use_instance(); });
  other.join();
  EXPECT_EQ(other_ptr, &timer);

  const double start = timer.get();
  EXPECT_GE(start, 0.0);
  EXPECT_TRUE(is_whole_ms(start));
  EXPECT_TRUE(never_decreases(timer, 100000));
  ThreadMgr::sleep(0.05);
  // A millisecond step may fall just before the start of the sleep.
  EXPECT_GE(timer.get() - start, 0.049);
}

TEST(TimerFine, IsOneClockFinerThanMillisecondsThatNeverGoesBack) {
  TimerFine &timer = TimerFine::use_instance();
  TimerFine *other_ptr = nullptr;
  std::thread other([&] { other_ptr = &TimerFine::use_instance(); });
  other.join();
  EXPECT_EQ(other_ptr, &timer);

  ASSERT_GT(TimerFineImpl::_pc_freq, 0);
  const double start = timer.get();
  EXPECT_GE(start, 0.0);
  EXPECT_TRUE(never_decreases(timer, 100000));
  bool fine_flag = false;
  for (int idx = 0; idx < 1000 && !fine_flag; ++idx) {
    fine_flag = !is_whole_ms(timer.get());
  }
  EXPECT_TRUE(fine_flag);
  ThreadMgr::sleep(0.05);
  EXPECT_GE(timer.get() - start, 0.05);
}

TEST(TimerFine, WithoutTheCounterItStepsInMilliseconds) {
  TimerFineImpl impl(0);
  double prev = impl.get();
  for (int idx = 0; idx < 20000; ++idx) {
    const double cur = impl.get();
    ASSERT_TRUE(is_whole_ms(cur)) << cur;
    ASSERT_GE(cur, prev);
    prev = cur;
  }
}

TEST(CpuTimer, ReadsTheCycleCounter) {
  const CpuTimer timer;
  const int64_t first = timer.read_clock();
  volatile double sink = 0.0;
  for (int idx = 0; idx < 100000; ++idx) {
    sink = sink + std::sqrt(double(idx));
  }
  const int64_t second = timer.read_clock();
  EXPECT_GT(first, 0);
  EXPECT_GT(second, first);
}

} // namespace
} // namespace kiv::sys::test
