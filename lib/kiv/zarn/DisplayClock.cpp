#include "kiv/zarn/DisplayClock.h"

#include <algorithm>

namespace kiv::zarn {

Clock::~Clock() {
  _latent_insertion_clock_listener_ptr_list.clear();
  _latent_removal_clock_listener_ptr_list.clear();
  _stage_clock_listener_ptr_set_map.clear();
}

void Clock::add(ClockListener &listener, int stage) {
  std::lock_guard<std::recursive_mutex> lock(_mutex);
  if (_notifying_flag) {
    _latent_insertion_clock_listener_ptr_list.emplace_back(stage, &listener);
    return;
  }
  if (_inited_flag) {
    listener.init(_timestamp);
  }
  _stage_clock_listener_ptr_set_map[stage].insert(&listener);
}

void Clock::remove(ClockListener &listener) {
  std::lock_guard<std::recursive_mutex> lock(_mutex);
  if (_notifying_flag) {
    _latent_removal_clock_listener_ptr_list.push_back(&listener);
    return;
  }
  for (auto &[stage, listener_ptr_set] : _stage_clock_listener_ptr_set_map) {
    if (listener_ptr_set.erase(&listener) != 0) {
      return;
    }
  }
}

void Clock::init(double time) {
  std::lock_guard<std::recursive_mutex> lock(_mutex);
  _inited_flag = true;
  _timestamp = time;
  call_listeners(Call::INIT);
}

void Clock::tick(double time) {
  std::lock_guard<std::recursive_mutex> lock(_mutex);
  process_actions();
  _timestamp = time;
  call_listeners(Call::TICK);
  process_actions();
}

void Clock::call_listeners(Call call) {
  _notifying_flag = true;
  for (auto &[stage, listener_ptr_set] : _stage_clock_listener_ptr_set_map) {
    // The set cannot change here: changes wait in the latent lists.
    for (ClockListener *listener_ptr : listener_ptr_set) {
      if (is_in_latent_removal_state(listener_ptr)) {
        continue;
      }
      if (call == Call::INIT) {
        listener_ptr->init(_timestamp);
      } else {
        listener_ptr->tick(_timestamp);
      }
    }
  }
  _notifying_flag = false;
}

bool Clock::is_in_latent_removal_state(ClockListener *listener_ptr) const {
  return std::find(_latent_removal_clock_listener_ptr_list.begin(),
                   _latent_removal_clock_listener_ptr_list.end(),
                   listener_ptr) != _latent_removal_clock_listener_ptr_list.end();
}

void Clock::process_actions() {
  // Insertions first, so that a listener added and removed in one pass ends
  // up removed.
  if (!_latent_insertion_clock_listener_ptr_list.empty()) {
    StageClockListenerPtrPairList insertion_list;
    insertion_list.swap(_latent_insertion_clock_listener_ptr_list);
    for (const auto &[stage, listener_ptr] : insertion_list) {
      add(*listener_ptr, stage);
    }
  }
  if (!_latent_removal_clock_listener_ptr_list.empty()) {
    ClockListenerPtrList removal_list;
    removal_list.swap(_latent_removal_clock_listener_ptr_list);
    for (ClockListener *listener_ptr : removal_list) {
      remove(*listener_ptr);
    }
  }
}

} // namespace kiv::zarn
