#include "kiv/sys/TimerReliable.h"

#include "kiv/sys/MonoClock.h"

#include <cstdint>

namespace kiv::sys {

class TimerReliableImpl {
public:
  // 64-bit milliseconds of CLOCK_MONOTONIC: no wrap-around to absorb.
  const int64_t _tgt_base_time = MonoClock::now_ms();
};

TimerReliable::TimerReliable() : _impl_ptr(std::make_unique<TimerReliableImpl>()) {}

TimerReliable::~TimerReliable() = default;

double TimerReliable::get() const { return double(MonoClock::now_ms() - _impl_ptr->_tgt_base_time) / 1000.0; }

} // namespace kiv::sys
