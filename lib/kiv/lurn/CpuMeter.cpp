#include "kiv/lurn/CpuMeter.h"

#include <algorithm>

namespace kiv::lurn {

CpuMeter::CpuMeter() : _fine_timer_ptr(&kiv::sys::TimerFine::use_instance()) {}

CpuMeter &CpuMeter::operator=(const CpuMeter &other) = default;

void CpuMeter::start() { _start_time = _fine_timer_ptr->get(); }

void CpuMeter::stop(double length) {
  _dur_last = (_fine_timer_ptr->get() - _start_time) / length;
  if (_dur_min < 0) {
    _dur_min = _dur_last;
    _dur_max = _dur_last;
  } else {
    _dur_min = std::min(_dur_min, _dur_last);
    _dur_max = std::max(_dur_max, _dur_last);
  }
  if (_dur_avg < 0) {
    _dur_avg = _dur_last;
  } else {
    _dur_avg += (_dur_last - _dur_avg) * _avg_ratio;
  }
}

void CpuMeter::reset_min_max() {
  _dur_min = _dur_last;
  _dur_max = _dur_last;
}

void CpuMeter::reset_avg() { _dur_avg = (_dur_last < 0) ? -1 : _dur_last; }

void CpuMeter::clear_buffers() {
  _dur_last = -1;
  _dur_min = -1;
  _dur_max = -1;
  _dur_avg = -1;
}

} // namespace kiv::lurn
