#include "kiv/sys/MonoClock.h"

#include <gtest/gtest.h>

#include <limits>

namespace kiv::sys::test {
namespace {

TEST(MonoClock, TimeoutsBecomeMillisecondsWithHalvesRoundedUp) {
  struct Case {
    double timeout;
    int64_t ms;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0.0, 0},
      {0.0004, 0},
      {0.0005, 1},    // a half goes up
      {0.0625, 63},   // 62.5 ms
      {0.05, 50},
      {1.0, 1000},
      {-0.0001, -1},  // any negative value: without limit
      {-1.0, -1},
      {-inf, -1},
      {inf, -1},      // too long to matter
      {1e300, -1},
      {std::numeric_limits<double>::quiet_NaN(), 0}, // no number: poll
  };
  for (const Case &c : cases) {
    EXPECT_EQ(MonoClock::conv_timeout_ms(c.timeout), c.ms) << c.timeout;
  }
}

TEST(MonoClock, DeadlinesAreNormalisedAndAhead) {
  for (int64_t ms : {int64_t(0), int64_t(1), int64_t(999), int64_t(1000), int64_t(86400000)}) {
    const int64_t now_ns = MonoClock::now_ns();
    const timespec deadline = MonoClock::make_deadline(ms);
    EXPECT_GE(deadline.tv_nsec, 0);
    EXPECT_LT(deadline.tv_nsec, 1000000000);
    EXPECT_GE(int64_t(deadline.tv_sec) * 1000000000 + deadline.tv_nsec, now_ns + ms * 1000000);
  }
  const int64_t ms = MonoClock::now_ms();
  EXPECT_LE(ms, MonoClock::now_ns() / 1000000);
}

} // namespace
} // namespace kiv::sys::test
