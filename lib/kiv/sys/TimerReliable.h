#pragma once

#include "kiv/util/SingletonBase.h"

#include <memory>

namespace kiv::sys {

class TimerReliableImpl;

// The process-wide monotonic clock in seconds, with millisecond steps,
// counting from its first use_instance(). get() may be called from any thread.
// Created on first use, released at exit: a service that reads it while
// exiting makes its first use_instance() before its own creation ends, so
// that the clock outlives it.
class TimerReliable : public kiv::util::SingletonBase<TimerReliable> {
public:
  ~TimerReliable() override;
  TimerReliable(const TimerReliable &) = delete;
  TimerReliable &operator=(const TimerReliable &) = delete;

  // Seconds since the clock was created; never decreases.
  double get() const;

private:
  friend class kiv::util::SingletonBase<TimerReliable>;

  TimerReliable();

  std::unique_ptr<TimerReliableImpl> _impl_ptr;
};

} // namespace kiv::sys
