#pragma once

#include <memory>

namespace kiv::sys {

class TimerReliableImpl;

// The process-wide monotonic clock in seconds, with millisecond steps,
// counting from its first use_instance(). get() may be called from any thread.
class TimerReliable {
public:
  // Created on first use, released at exit.
  static TimerReliable &use_instance();

  virtual ~TimerReliable();
  TimerReliable(const TimerReliable &) = delete;
  TimerReliable &operator=(const TimerReliable &) = delete;

  // Seconds since the clock was created; never decreases.
  double get() const;

private:
  TimerReliable();

  std::unique_ptr<TimerReliableImpl> _impl_ptr;
};

} // namespace kiv::sys
