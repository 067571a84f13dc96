#include "kiv/task/RunLoopBase.h"

#include "kiv/conc/AioAdd.h"
#include "kiv/conc/AtomicIntOp.h"
#include "kiv/odbg/Log.h"
#include "kiv/odbg/LogMgr.h"
#include "kiv/task/EventProvider.h"
#include "kiv/task/Observer.h"
#include "kiv/task/RunLoopManager.h"
#include "kiv/task/Timer.h"

#include <algorithm>

namespace kiv::task {

namespace {

// Gives up the loop's reference to a dispatched event, also when a handler
// throws.
class ReturnGuard {
public:
  explicit ReturnGuard(Event &event) : _event(event) {}
  ~ReturnGuard() { _event.return_cell(); }
  ReturnGuard(const ReturnGuard &) = delete;
  ReturnGuard &operator=(const ReturnGuard &) = delete;

private:
  Event &_event;
};

} // namespace

RunLoopBase::RunLoopBase() : _thread_id(kiv::sys::ThreadMgr::get_invalid_thread_id()) {
  // Made first, so that they outlive every loop (a loop destroyed at exit
  // may still log and give back events).
  kiv::odbg::LogMgr::use_instance();
  EventProvider::use_instance();
  RunLoopManager::use_instance();
}

RunLoopBase::~RunLoopBase() {
  try {
    drop_latent_events();
  } catch (...) {
  }
}

RunLoopBase *RunLoopBase::get_current() { return RunLoopManager::use_instance().get_current(); }

void RunLoopBase::add(Observer &observer) {
  if (ObserverBnd *const bnd_ptr = find_observer(&observer)) {
    bnd_ptr->_state = ObserverBnd::State_ADDED;
  } else {
    _observer_bnd_arr.push_back(ObserverBnd{&observer, ObserverBnd::State_ADDED});
  }
  observer.attach(*this);
  observer.receive_enter();
}

void RunLoopBase::add(Timer &timer) {
  if (TimerBnd *const bnd_ptr = find_timer(&timer)) {
    bnd_ptr->_state = TimerBnd::State_ADDED;
  } else {
    _timer_bnd_arr.push_back(TimerBnd{&timer, TimerBnd::State_ADDED});
  }
  timer.attach(*this);
}

void RunLoopBase::remove(Observer &observer) {
  ObserverBnd *const bnd_ptr = find_observer(&observer);
  if (bnd_ptr == nullptr || bnd_ptr->_state == ObserverBnd::State_REMOVED) {
    return;
  }
  bnd_ptr->_state = ObserverBnd::State_REMOVED;
  observer.receive_exit();
  observer.detach(*this);
}

void RunLoopBase::remove(Timer &timer) {
  TimerBnd *const bnd_ptr = find_timer(&timer);
  if (bnd_ptr == nullptr || bnd_ptr->_state == TimerBnd::State_REMOVED) {
    return;
  }
  bnd_ptr->_state = TimerBnd::State_REMOVED;
  timer.detach(*this);
}

bool RunLoopBase::run() {
  if (_first_run_flag) {
    _thread_id = kiv::sys::ThreadMgr::get_current_thread_id();
    _first_run_flag = false;
  }
  _stop_done_flag = false;
  const bool result = do_run();
  if (!result) {
    _thread_id = kiv::sys::ThreadMgr::get_invalid_thread_id();
    _first_run_flag = true;
  }
  if (_stop_done_flag) {
    _stop_done_flag = false;
    _stop_thread_sync.signal(_nbr_stop_waiters.exchange(0));
  }
  return result;
}

void RunLoopBase::stop() {
  const bool other_thread_flag = (kiv::sys::ThreadMgr::get_current_thread_id() != _thread_id);
  if (other_thread_flag) {
    ++_nbr_stop_waiters;
  }
  Event &event = Event::get("kiv::task::RunLoopBase::stop");
  event.push(EventType_STOP);
  enqueue(event);
  if (other_thread_flag) {
    _stop_thread_sync.wait(-1);
  }
}

void RunLoopBase::release() { drop_latent_events(); }

void RunLoopBase::drop_latent_events() {
  while (Event::Cell *const cell_ptr = _queue.dequeue()) {
    kiv::conc::AtomicIntOp_exec(_nbr_internal_msg, kiv::conc::AioAdd<long>(-1));
    Event &event = cell_ptr->_val;
    const char *const name_0 = event.get_name();
    KIV_LOG(kiv::odbg::Debugger::Level_INFO, "event %1% dropped in run loop dtor",
            (name_0 != nullptr) ? name_0 : "");
    event.return_cell();
  }
}

void RunLoopBase::send(Event &event) {
  event.push_front(EventType_EVENT);
  enqueue(event);
}

void RunLoopBase::timer_fired(Timer *timer_ptr) {
  Event &event = Event::get("kiv::task::RunLoopBase::timer_fired");
  event.push(EventType_TIMER_FIRED);
  event.push(timer_ptr);
  enqueue(event);
}

void RunLoopBase::enqueue(Event &event) {
  _queue.enqueue(*event.get_cell());
  // Only the first event of a burst wakes the loop.
  if (kiv::conc::AtomicIntOp_exec_old(_nbr_internal_msg, kiv::conc::AioAdd<long>(1)) <= 0) {
    do_signal();
  }
}

bool RunLoopBase::process_pre() {
  if (_processing_event_flag) {
    return false;
  }
  do_update_time();
  _processing_event_flag = true;
  sync_observers();
  // By index: a handler may add observers, which moves the list.
  for (std::size_t index = 0; index < _observer_bnd_arr.size(); ++index) {
    const ObserverBnd bnd = _observer_bnd_arr[index];
    if (bnd._state != ObserverBnd::State_REMOVED) {
      bnd._observer_ptr->receive_pre();
    }
  }
  return true;
}

void RunLoopBase::process() {
  while (Event::Cell *const cell_ptr = _queue.dequeue()) {
    kiv::conc::AtomicIntOp_exec(_nbr_internal_msg, kiv::conc::AioAdd<long>(-1));
    Event &event = cell_ptr->_val;
    const ReturnGuard guard(event);
    dispatch(event);
  }
}

void RunLoopBase::dispatch(Event &event) {
  switch (event.pop<EventType>()) {
  case EventType_EVENT: {
    Observer *const observer_ptr = event.pop<Observer *>();
    const ObserverBnd *const bnd_ptr = find_observer(observer_ptr);
    if (bnd_ptr != nullptr && bnd_ptr->_state != ObserverBnd::State_REMOVED) {
      observer_ptr->receive_event(event);
    }
    break;
  }
  case EventType_TIMER_FIRED: {
    Timer *const timer_ptr = event.pop<Timer *>();
    const TimerBnd *const bnd_ptr = find_timer(timer_ptr);
    if (bnd_ptr != nullptr && bnd_ptr->_state != TimerBnd::State_REMOVED) {
      timer_ptr->receive_fire();
    }
    break;
  }
  case EventType_STOP:
    for (std::size_t index = 0; index < _observer_bnd_arr.size(); ++index) {
      const ObserverBnd bnd = _observer_bnd_arr[index];
      if (bnd._state != ObserverBnd::State_REMOVED) {
        bnd._observer_ptr->receive_exit();
      }
    }
    _stop_done_flag = true;
    do_stop();
    break;
  }
}

void RunLoopBase::process_post() {
  for (std::size_t index = 0; index < _observer_bnd_arr.size(); ++index) {
    const ObserverBnd bnd = _observer_bnd_arr[index];
    if (bnd._state != ObserverBnd::State_REMOVED) {
      bnd._observer_ptr->receive_post();
    }
  }
  _processing_event_flag = false;
}

void RunLoopBase::dispatch_pass() {
  if (process_pre()) {
    process();
    process_post();
  }
}

void RunLoopBase::sync_observers() {
  bool added_flag = false;
  std::size_t dst = 0;
  for (std::size_t src = 0; src < _observer_bnd_arr.size(); ++src) {
    ObserverBnd bnd = _observer_bnd_arr[src];
    if (bnd._state == ObserverBnd::State_REMOVED) {
      continue;
    }
    if (bnd._state == ObserverBnd::State_ADDED) {
      bnd._state = ObserverBnd::State_RESIDENT;
      added_flag = true;
    }
    _observer_bnd_arr[dst++] = bnd;
  }
  _observer_bnd_arr.resize(dst);
  if (added_flag) {
    std::stable_sort(_observer_bnd_arr.begin(), _observer_bnd_arr.end(),
                     [](const ObserverBnd &lhs, const ObserverBnd &rhs) {
                       return lhs._observer_ptr->get_order() < rhs._observer_ptr->get_order();
                     });
  }
}

RunLoopBase::ObserverBnd *RunLoopBase::find_observer(Observer *observer_ptr) {
  for (ObserverBnd &bnd : _observer_bnd_arr) {
    if (bnd._observer_ptr == observer_ptr) {
      return &bnd;
    }
  }
  return nullptr;
}

RunLoopBase::TimerBnd *RunLoopBase::find_timer(Timer *timer_ptr) {
  for (TimerBnd &bnd : _timer_bnd_arr) {
    if (bnd._timer_ptr == timer_ptr) {
      return &bnd;
    }
  }
  return nullptr;
}

} // namespace kiv::task
