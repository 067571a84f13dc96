#pragma once

#include <atomic>
#include <cstdint>

namespace kiv::sys {

// The state behind TimerFine; a separate record so that the fallback to the
// millisecond tick can be exercised on a machine that has the counter.
class TimerFineImpl {
public:
  // pc_freq: _pc_freq to use the counter, 0 for the millisecond tick.
  explicit TimerFineImpl(int64_t pc_freq);

  double get();

  // Ticks per second of the platform counter (CLOCK_MONOTONIC in
  // nanoseconds), 0 when there is none.
  static int64_t get_performance_counter_frequency();

  // Obtained once at program start.
  static const int64_t _pc_freq;

private:
  int64_t _pc_base_time = 0;
  std::atomic<double> _last_result{0.0}; // last value of get(); any thread may call it
  int64_t _tgt_base_time = 0;            // millisecond tick, without the counter
  int64_t _freq = 0;
  bool _pc_flag = false;
};

} // namespace kiv::sys
