#pragma once

#include "kiv/util/SingletonBase.h"

#include <memory>

namespace kiv::sys {

class TimerFineImpl;

// The process-wide clock in seconds at the finest resolution the platform
// counter gives (millisecond steps without one), counting from its first
// use_instance(). get() may be called from any thread. Created on first use,
// released at exit.
class TimerFine : public kiv::util::SingletonBase<TimerFine> {
public:
  ~TimerFine() override;
  TimerFine(const TimerFine &) = delete;
  TimerFine &operator=(const TimerFine &) = delete;

  // Seconds since the clock was created; never decreases.
  double get() const;

private:
  friend class kiv::util::SingletonBase<TimerFine>;

  TimerFine();

  std::unique_ptr<TimerFineImpl> _impl_ptr;
};

} // namespace kiv::sys
