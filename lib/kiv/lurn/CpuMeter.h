#pragma once

#include "kiv/sys/TimerFine.h"

namespace kiv::lurn {

// Times a piece of the block's work, per unit of length (frames): last,
// min, max and a smoothed value; -1 means nothing measured yet.
class CpuMeter {
public:
  CpuMeter();
  CpuMeter(const CpuMeter &other) = default;
  CpuMeter &operator=(const CpuMeter &other);
  virtual ~CpuMeter() = default;

  void start();
  void stop(double length);
  bool has_run() const { return _dur_last >= 0; }
  double get_last() const { return _dur_last; }
  double get_min() const { return _dur_min; }
  double get_max() const { return _dur_max; }
  double get_avg() const { return _dur_avg; }
  void reset_min_max();
  void reset_avg();
  void clear_buffers();

private:
  const kiv::sys::TimerFine *_fine_timer_ptr;
  double _start_time = 0;
  double _dur_last = -1;
  double _dur_min = -1;
  double _dur_max = -1;
  double _dur_avg = -1;
  double _avg_ratio = 0.03125;
};

} // namespace kiv::lurn
