#include "kiv/zarn/TimerManager.h"

#include "kiv/zarn/Event.h"

namespace kiv::zarn {

TimerManager::~TimerManager() {
  _timer_set.clear();
  _latent_insertion_timer_list.clear();
  _latent_removal_timer_set.clear();
}

void TimerManager::install_regular_timer(kiv::util::Delegate &delegate, double now) {
  install(delegate, Info{now, -1.0});
}

void TimerManager::install_one_shot_timer(kiv::util::Delegate &delegate, double delay, double now) {
  install(delegate, Info{now, delay});
}

void TimerManager::install(const kiv::util::Delegate &delegate, const Info &info) {
  if (_notifying_flag) {
    _latent_insertion_timer_list.emplace_back(delegate, info);
    return;
  }
  _timer_set[delegate] = info;
}

void TimerManager::remove_timer(kiv::util::Delegate &delegate) {
  if (_notifying_flag) {
    _latent_removal_timer_set.insert(delegate);
    return;
  }
  _timer_set.erase(delegate);
}

void TimerManager::remove_timers(void *receiver_ptr) {
  for (auto it = _timer_set.begin(); it != _timer_set.end();) {
    if (it->first.get_receiver_ptr() != receiver_ptr) {
      ++it;
    } else if (_notifying_flag) {
      _latent_removal_timer_set.insert(it->first);
      ++it;
    } else {
      it = _timer_set.erase(it);
    }
  }
}

void TimerManager::tick(Event &event) {
  _notifying_flag = true;
  // The map does not change during the walk: changes wait in the latent
  // containers.
  for (const auto &[key, info] : _timer_set) {
    const kiv::util::Delegate delegate = key;
    if (!delegate.is_set()) {
      continue;
    }
    if (info._delay < 0) {
      event._timer._start_time = info._start_time;
      delegate.param_ref_signal(event);
    } else if (info._start_time + info._delay < event._timer._time) {
      event._timer._start_time = info._start_time;
      delegate.param_ref_signal(event);
      _latent_removal_timer_set.insert(delegate);
    }
  }
  _notifying_flag = false;
  for (const auto &[delegate, info] : _latent_insertion_timer_list) {
    _timer_set[delegate] = info;
  }
  _latent_insertion_timer_list.clear();
  for (const kiv::util::Delegate &delegate : _latent_removal_timer_set) {
    _timer_set.erase(delegate);
  }
  _latent_removal_timer_set.clear();
}

} // namespace kiv::zarn
