#include "kiv/sys/TimerFineImpl.h"

#include "kiv/sys/MonoClock.h"

#include <ctime>

namespace kiv::sys {

const int64_t TimerFineImpl::_pc_freq = TimerFineImpl::get_performance_counter_frequency();

TimerFineImpl::TimerFineImpl(int64_t pc_freq) : _freq(pc_freq), _pc_flag(pc_freq > 0) {
  if (_pc_flag) {
    _pc_base_time = MonoClock::now_ns();
  } else {
    _tgt_base_time = MonoClock::now_ms();
  }
}

double TimerFineImpl::get() {
  double result = 0.0;
  if (_pc_flag) {
    int64_t delta = MonoClock::now_ns() - _pc_base_time;
    if (delta < 0) {
      delta = 0;
    }
    result = double(delta) / double(_freq);
  } else {
    result = double(MonoClock::now_ms() - _tgt_base_time) / 1000.0;
  }
  _last_result.store(result, std::memory_order_relaxed);
  return result;
}

int64_t TimerFineImpl::get_performance_counter_frequency() {
  timespec res{};
  if (clock_getres(CLOCK_MONOTONIC, &res) != 0) {
    return 0;
  }
  return 1000000000; // the counter counts nanoseconds
}

} // namespace kiv::sys
