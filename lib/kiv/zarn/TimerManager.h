#pragma once

// A view's frame timers: regular ones, called on every tick, and one-shots,
// called once at the first tick after their delay. A timer is its delegate:
// installing it again replaces its record. Callbacks may install, re-install
// or remove any timer, their own included; such changes wait until the tick
// ends, installations first, so a removal made during a tick wins. GUI
// thread only.

#include "kiv/util/Delegate.h"

#include <list>
#include <map>
#include <set>
#include <utility>

namespace kiv::zarn {

class Event;

class TimerManager {
public:
  struct Info {
    double _start_time = 0; // seconds: when it was installed
    double _delay = -1;     // seconds: a one-shot's delay; negative for a regular timer
  };

  TimerManager() = default;
  virtual ~TimerManager();
  TimerManager(const TimerManager &) = delete;
  TimerManager &operator=(const TimerManager &) = delete;

  void install_regular_timer(kiv::util::Delegate &delegate, double now);
  void install_one_shot_timer(kiv::util::Delegate &delegate, double delay, double now);
  void remove_timer(kiv::util::Delegate &delegate);
  // Every timer whose receiver is receiver_ptr (a frame leaving the view).
  void remove_timers(void *receiver_ptr);
  // Calls the due timers with the view's event, whose timer record holds the
  // action's time; each call sees its timer's start in _start_time. A
  // callback must not tick the manager again.
  void tick(Event &event);

  std::size_t get_nbr_timers() const { return _timer_set.size(); }

private:
  using TimerMap = std::map<kiv::util::Delegate, Info>;

  void install(const kiv::util::Delegate &delegate, const Info &info);

  bool _notifying_flag = false;
  TimerMap _timer_set;
  std::list<std::pair<kiv::util::Delegate, Info>> _latent_insertion_timer_list;
  std::set<kiv::util::Delegate> _latent_removal_timer_set;
};

} // namespace kiv::zarn
