#pragma once

#include <memory>

namespace kiv::sys {

class TimerFineImpl;

// The process-wide clock in seconds at the finest resolution the platform
// counter gives (millisecond steps without one), counting from its first
// use_instance(). get() may be called from any thread.
class TimerFine {
public:
  // Created on first use, released at exit.
  static TimerFine &use_instance();

  virtual ~TimerFine();
  TimerFine(const TimerFine &) = delete;
  TimerFine &operator=(const TimerFine &) = delete;

  // Seconds since the clock was created; never decreases.
  double get() const;

private:
  TimerFine();

  std::unique_ptr<TimerFineImpl> _impl_ptr;
};

} // namespace kiv::sys
