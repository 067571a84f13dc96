#include "kiv/sys/Err.h"
#include "kiv/sys/UtcTime.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using kiv::sys::UtcTime;

constexpr std::int64_t k_unix_epoch_ticks = 116'444'736'000'000'000;

TEST(UtcTime, DefaultIsInvalidAndAnyTickCountFromZeroIsValid) {
  UtcTime t;
  EXPECT_FALSE(t.is_valid());
  EXPECT_EQ(t.get(), -1);
  t.set(0);
  EXPECT_TRUE(t.is_valid());
  EXPECT_EQ(t.get(), 0);
  t.set(std::numeric_limits<std::int64_t>::max());
  EXPECT_TRUE(t.is_valid());
}

TEST(UtcTime, UnixEpochIsElevenBillionSecondsAfterTheTickEpoch) {
  UtcTime t;
  t.conv_from_c_time(0);
  EXPECT_EQ(t.get(), k_unix_epoch_ticks);
  EXPECT_EQ(UtcTime(std::int64_t(0)).get(), k_unix_epoch_ticks);
  EXPECT_EQ(UtcTime(std::int64_t(-11'644'473'600)).get(), 0);

  std::int64_t s = 123;
  EXPECT_EQ(t.conv_to_c_time(s), 0);
  EXPECT_EQ(s, 0);
}

TEST(UtcTime, UnixTimeIsRefusedBefore1970AndFromTwoToThe32Seconds) {
  struct Case {
    std::int64_t ticks;
    int expected_ret;
    std::int64_t expected_s;
  };
  const std::int64_t last_s = (std::int64_t(1) << 32) - 1; // early 2106
  const Case cases[] = {
      {k_unix_epoch_ticks - 1, kiv::sys::Err_DATE_OUT_OF_RANGE, -7},
      {0, kiv::sys::Err_DATE_OUT_OF_RANGE, -7},
      {k_unix_epoch_ticks + 9'999'999, 0, 0}, // truncated toward zero
      {k_unix_epoch_ticks + 1'356'998'400 * UtcTime::_ticks_per_sec, 0, 1'356'998'400},
      {k_unix_epoch_ticks + last_s * UtcTime::_ticks_per_sec + 9'999'999, 0, last_s},
      {k_unix_epoch_ticks + (last_s + 1) * UtcTime::_ticks_per_sec, kiv::sys::Err_DATE_OUT_OF_RANGE, -7},
      // 2107-01-01
      {k_unix_epoch_ticks + std::int64_t(4'323'283'200) * UtcTime::_ticks_per_sec, kiv::sys::Err_DATE_OUT_OF_RANGE, -7},
  };
  for (const Case &c : cases) {
    UtcTime t;
    t.set(c.ticks);
    std::int64_t s = -7;
    EXPECT_EQ(t.conv_to_c_time(s), c.expected_ret) << c.ticks;
    EXPECT_EQ(s, c.expected_s) << c.ticks;
  }
}

TEST(UtcTime, UnixTimeBeyondAnyTickCountGivesAnInvalidTimeAndIsLogged) {
  kiv::test::LogCapture cap;
  UtcTime t(std::int64_t(5));
  const std::int64_t seconds = std::numeric_limits<std::int64_t>::max() / 1000;
  t.conv_from_c_time(seconds);
  EXPECT_FALSE(t.is_valid());
  EXPECT_TRUE(cap.contains("UtcTime::conv_from_c_time(): Time out of range (" + std::to_string(seconds) + " s)."));
}

TEST(UtcTime, DifferencesAreSignedInTicksAndSeconds) {
  UtcTime a;
  UtcTime b;
  a.set(1'000'000'000);
  b.set(1'015'000'000);
  EXPECT_EQ(b.compute_diff_ticks(a), 15'000'000);
  EXPECT_EQ(a.compute_diff_ticks(b), -15'000'000);
  EXPECT_DOUBLE_EQ(b.compute_diff_s(a), 1.5);
  EXPECT_DOUBLE_EQ(a.compute_diff_s(b), -1.5);
}

TEST(UtcTime, ComparesAsSignedTickCounts) {
  UtcTime invalid;
  UtcTime zero;
  zero.set(0);
  UtcTime later;
  later.set(5);
  EXPECT_TRUE(invalid < zero);
  EXPECT_TRUE(zero < later);
  EXPECT_FALSE(later < zero);
  EXPECT_TRUE(zero != later);
  UtcTime copy(later);
  EXPECT_TRUE(copy == later);
}

TEST(UtcTime, CurrentTimeLiesBetweenTwoReadingsOfTheSystemClock) {
  using namespace std::chrono;
  const auto to_ticks = [](system_clock::time_point tp) {
    return duration_cast<microseconds>(tp.time_since_epoch()).count() * 10 + k_unix_epoch_ticks;
  };
  // The time has millisecond resolution: compare with the reading before, cut to the millisecond.
  const std::int64_t before = to_ticks(system_clock::now()) / 10'000 * 10'000;
  UtcTime now;
  UtcTime::get_current_time(now);
  const std::int64_t after = to_ticks(system_clock::now());
  EXPECT_LE(before, now.get());
  EXPECT_LE(now.get(), after);
  EXPECT_EQ(now.get() % 10'000, 0);
}

} // namespace
