#include "kiv/task/Clock.h"

#include "kiv/odbg/LogMgr.h"
#include "kiv/sys/TimerReliable.h"
#include "kiv/task/EventProvider.h"
#include "kiv/task/RunLoopManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

namespace kiv::task {

Clock::Clock() {
  // Made before the clock, so that they outlive its thread.
  kiv::odbg::LogMgr::use_instance();
  kiv::sys::TimerReliable &timer = kiv::sys::TimerReliable::use_instance();
  EventProvider::use_instance();
  RunLoopManager::use_instance();
  _cell_pool.expand_to(2);
  timer.add_change_listener(&Clock::on_time_change, this);
  run();
}

Clock::~Clock() {
  kiv::sys::TimerReliable::use_instance().remove_change_listener(&Clock::on_time_change, this);
  release();
  if (!wait_for_death(1.0)) {
    kill();
    // The members below are the body's: never free them under it.
    wait_for_death(-1.0);
  }
  while (kiv::conc::LockFreeCell<Event> *const cell_ptr = _queue.dequeue()) {
    _cell_pool.return_cell(*cell_ptr);
  }
}

void Clock::bind_alarm(RunLoopBase *run_loop_ptr, Timer *timer_ptr, double delay) {
  const double now = kiv::sys::TimerReliable::use_instance().get();
  post(Event::Type_ADD, run_loop_ptr, timer_ptr, now + delay);
}

void Clock::unbind_alarm(RunLoopBase *run_loop_ptr, Timer *timer_ptr) {
  post(Event::Type_REMOVE, run_loop_ptr, timer_ptr, 0);
}

void Clock::release() {
  _exit_request_flag = true;
  _queue_sync.signal(1);
}

void Clock::on_time_change(void *clock_ptr) { static_cast<Clock *>(clock_ptr)->_queue_sync.signal(1); }

void Clock::post(Event::Type type, RunLoopBase *run_loop_ptr, Timer *timer_ptr, double due_time) {
  kiv::conc::LockFreeCell<Event> *const cell_ptr = _cell_pool.take_cell(true);
  if (cell_ptr == nullptr) {
    throw std::bad_alloc();
  }
  cell_ptr->_val._type = type;
  cell_ptr->_val._due_time = due_time;
  cell_ptr->_val._run_loop_timer = std::make_pair(run_loop_ptr, timer_ptr);
  _queue.enqueue(*cell_ptr);
  _queue_sync.signal(1);
}

void Clock::process_requests() {
  while (kiv::conc::LockFreeCell<Event> *const cell_ptr = _queue.dequeue()) {
    const Event &request = cell_ptr->_val;
    if (request._type == Event::Type_ADD) {
      _alarm_map.emplace(request._due_time, request._run_loop_timer);
    } else {
      for (auto it = _alarm_map.begin(); it != _alarm_map.end();) {
        it = (it->second == request._run_loop_timer) ? _alarm_map.erase(it) : std::next(it);
      }
    }
    _cell_pool.return_cell(*cell_ptr);
  }
}

void Clock::do_run() {
  const kiv::sys::TimerReliable &timer = kiv::sys::TimerReliable::use_instance();
  RunLoopManager &manager = RunLoopManager::use_instance();
  while (!_exit_request_flag && !is_kill_requested()) {
    process_requests();
    double wait = -1;
    if (!_alarm_map.empty()) {
      const bool held_flag = timer.is_held();
      const double until_due = _alarm_map.begin()->first - timer.get();
      // A held time moves only with a change, which wakes the thread.
      if (until_due <= 0 || !held_flag) {
        // Whole milliseconds, rounded up: waking early would only spin.
        wait = std::max(0.0, std::ceil(until_due * 1000) / 1000);
      }
    }
    _queue_sync.wait(wait);
    if (_exit_request_flag || is_kill_requested()) {
      break;
    }
    const double now = timer.get();
    while (!_alarm_map.empty() && _alarm_map.begin()->first <= now) {
      const std::pair<RunLoopBase *, Timer *> run_loop_timer = _alarm_map.begin()->second;
      _alarm_map.erase(_alarm_map.begin());
      manager.timer_fired(run_loop_timer);
    }
  }
}

} // namespace kiv::task
