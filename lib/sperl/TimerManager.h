#pragma once

#include <cstdint>
#include <map>
#include <set>

namespace sperl {

class ClearTimer;
class MessageHandlerInterface;
class SetTimer;
class WindowInterface;

// All timers of one editor window, multiplexed on the window's ticks. Time
// comes from sys::get_time_stamp (64-bit, never wraps). GUI thread only;
// handlers may set and clear timers from inside their Notify.
class TimerManager {
public:
  explicit TimerManager(WindowInterface &window);
  TimerManager(const TimerManager &) = delete;
  TimerManager &operator=(const TimerManager &) = delete;

  // -1 when the id already has a timer (the first one is kept), else 0.
  int set_timer(const SetTimer &msg);
  // -1 for an unknown id, else 0: the timer fires no more and is gone at the
  // end of the next tick.
  int clear_timer(const ClearTimer &msg);
  void clear_all_timers();
  // Fires every due timer, highest id first. Calls closer than 2 ms to the
  // last one that ran do nothing, so it may be called very often.
  void tick();

  class TimerData {
  public:
    MessageHandlerInterface *_handler_ptr = nullptr;
    // Seconds.
    float _period = -1.f;
    // Time stamp of the last notification, seconds.
    double _tick_time = 0.0;
    // Cleared: must not fire again.
    bool _dirty_flag = false;
  };

private:
  WindowInterface &_window;
  std::map<std::int32_t, TimerData> _timer_map;
  std::set<std::int32_t> _ids_to_remove;
  double _last_tick = 0.0;
  bool _ticking_flag = false;
};

} // namespace sperl
