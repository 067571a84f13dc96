#include "kiv/sys/MonoClock.h"

#include <cmath>

namespace kiv::sys {

namespace {

// About 31,700 years: any longer time-out is a wait without limit.
constexpr double MAX_TIMEOUT_MS = 1e15;

timespec read_clock() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts;
}

} // namespace

int64_t MonoClock::now_ns() {
  const timespec ts = read_clock();
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t MonoClock::now_ms() {
  const timespec ts = read_clock();
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t MonoClock::conv_timeout_ms(double timeout) {
  if (std::isnan(timeout)) {
    return 0;
  }
  if (timeout < 0) {
    return -1;
  }
  const double ms = std::floor(timeout * 1000.0 + 0.5);
  if (ms >= MAX_TIMEOUT_MS) {
    return -1;
  }
  return int64_t(ms);
}

timespec MonoClock::make_deadline(int64_t ms) {
  timespec ts = read_clock();
  ts.tv_sec += time_t(ms / 1000);
  ts.tv_nsec += long(ms % 1000) * 1000000;
  if (ts.tv_nsec >= 1000000000) {
    ts.tv_nsec -= 1000000000;
    ++ts.tv_sec;
  }
  return ts;
}

} // namespace kiv::sys
