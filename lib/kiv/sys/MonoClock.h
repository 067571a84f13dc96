#pragma once

#include <cstdint>
#include <ctime>

namespace kiv::sys {

// Readings of CLOCK_MONOTONIC in 64 bits and the conversion of time-outs
// given in seconds, shared by the waits and timers of this library.
class MonoClock {
public:
  static int64_t now_ns();
  static int64_t now_ms();
  // Seconds to whole milliseconds, halves rounded up; -1 means without limit
  // (a negative time-out, or one too long to matter). NaN polls (0).
  static int64_t conv_timeout_ms(double timeout);
  // The CLOCK_MONOTONIC time ms milliseconds from now (ms >= 0).
  static timespec make_deadline(int64_t ms);
};

} // namespace kiv::sys
