#include "sperl/TimerManager.h"

#include "sperl/MessageHandlerInterface.h"
#include "sperl/MessagesDown.h"
#include "sperl/MessagesUp.h"
#include "sys_win32/fnc.h"

namespace sperl {

TimerManager::TimerManager(WindowInterface &window) : _window(window) {}

int TimerManager::set_timer(const SetTimer &msg) {
  const auto [it, inserted_flag] = _timer_map.try_emplace(msg.get_id());
  if (!inserted_flag) {
    return -1;
  }
  it->second._handler_ptr = &msg.get_target();
  it->second._period = msg.get_delay();
  return 0;
}

int TimerManager::clear_timer(const ClearTimer &msg) {
  const auto it = _timer_map.find(msg.get_id());
  if (it == _timer_map.end()) {
    return -1;
  }
  it->second._dirty_flag = true;
  _ids_to_remove.insert(msg.get_id());
  return 0;
}

void TimerManager::clear_all_timers() {
  if (_ticking_flag) {
    // A tick walks the map: erasing now would pull it from under the walk.
    for (auto &[id, data] : _timer_map) {
      data._dirty_flag = true;
      _ids_to_remove.insert(id);
    }
    return;
  }
  _timer_map.clear();
  _ids_to_remove.clear();
}

void TimerManager::tick() {
  if (_ticking_flag) {
    return;
  }
  const double now = sys::get_time_stamp();
  if (now - _last_tick <= 0.002) {
    return;
  }
  _last_tick = now;
  _ticking_flag = true;
  // Nothing is erased during the walk and std::map insertions keep
  // iterators valid; timers set meanwhile have higher ids and are not met.
  for (auto it = _timer_map.rbegin(); it != _timer_map.rend(); ++it) {
    TimerData &data = it->second;
    if (!data._dirty_flag && now - data._tick_time >= data._period) {
      data._tick_time = sys::get_time_stamp();
      Notify notify(it->first, data._tick_time);
      data._handler_ptr->send_message(notify);
    }
  }
  _ticking_flag = false;
  for (const std::int32_t id : _ids_to_remove) {
    _timer_map.erase(id);
  }
  _ids_to_remove.clear();
}

} // namespace sperl
