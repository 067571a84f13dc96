#pragma once

// Test helpers: an observer that records what it receives, and a loop
// registered on the calling thread for a scope.

#include "kiv/sys/ThreadMgr.h"
#include "kiv/task/Event.h"
#include "kiv/task/Observer.h"
#include "kiv/task/RunLoopBase.h"
#include "kiv/task/RunLoopManager.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace kiv::task::test {

// Records what an observer receives; used on the loop's thread only.
class Recorder {
public:
  Recorder(const char *name_0, std::vector<std::string> &log, float order = 0)
      : _name_0(name_0), _log(log), _observer(name_0) {
    _observer.set_order(order);
    _observer.bind_process<Recorder, &Recorder::on_event>(*this);
    _observer.bind_enter_process<Recorder, &Recorder::on_enter>(*this);
    _observer.bind_exit_process<Recorder, &Recorder::on_exit>(*this);
    _observer.bind_post_process<Recorder, &Recorder::on_post>(*this);
  }

  void on_event(Event &event) {
    const int val = event.pop<int>();
    _thread_id = kiv::sys::ThreadMgr::get_current_thread_id();
    _log.push_back(std::string(_name_0) + " event " + std::to_string(val));
    if (_on_event_fn) {
      _on_event_fn();
    }
    if (_remove_on_event_flag) {
      RunLoopBase::get_current()->remove(_observer);
    }
    ++_nbr_events;
  }
  void on_enter() { _log.push_back(std::string(_name_0) + " enter"); }
  void on_exit() { _log.push_back(std::string(_name_0) + " exit"); }
  void on_post() { _log.push_back(std::string(_name_0) + " post"); }

  void send(int val) {
    Event &event = Event::get("test::Recorder::send");
    event.push(val);
    _observer.send(event);
  }

  Observer &use_observer() { return _observer; }

  const char *_name_0;
  std::vector<std::string> &_log;
  Observer _observer;
  bool _remove_on_event_flag = false;
  std::function<void()> _on_event_fn;
  std::atomic<kiv::sys::ThreadMgr::IdType> _thread_id{0};
  std::atomic<int> _nbr_events{0};
};

// Registers a loop on the calling thread for the test's duration.
class ScopedCurrent {
public:
  explicit ScopedCurrent(RunLoopBase &loop) : _loop(loop) { RunLoopManager::use_instance().push_current(loop); }
  ~ScopedCurrent() { RunLoopManager::use_instance().pop_current(_loop); }
  ScopedCurrent(const ScopedCurrent &) = delete;
  ScopedCurrent &operator=(const ScopedCurrent &) = delete;

private:
  RunLoopBase &_loop;
};

} // namespace kiv::task::test
