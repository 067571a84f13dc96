#include "kiv/task/RunLoopManager.h"

#include "kiv/task/Event.h"
#include "kiv/task/RunLoopBase.h"

#include <algorithm>
#include <functional>

namespace kiv::task {

// Enters through the gate when no writer is at work, else through the read
// lock. A reader counts itself in before it looks at the writer bit and a
// writer sets the bit before it looks at the count (both sequentially
// consistent), so one of the two always sees the other.
class RunLoopManager::ReadGuard {
public:
  explicit ReadGuard(RunLoopManager &mgr) : _mgr(mgr) {
    if ((_mgr._reader_gate.fetch_add(1) & RunLoopManager::WRITER_BIT) != 0) {
      _mgr._reader_gate.fetch_sub(1);
      _mgr._run_loop_maps_rwlock.lock_read();
      _locked_flag = true;
    }
  }
  ~ReadGuard() {
    if (_locked_flag) {
      _mgr._run_loop_maps_rwlock.unlock_read();
    } else {
      _mgr._reader_gate.fetch_sub(1);
    }
  }
  ReadGuard(const ReadGuard &) = delete;
  ReadGuard &operator=(const ReadGuard &) = delete;

private:
  RunLoopManager &_mgr;
  bool _locked_flag = false;
};

// The write lock keeps out writers and locked readers; the writer bit turns
// new readers to the lock, and the readers already inside the gate are
// waited for (they only look a loop up and queue an event).
class RunLoopManager::WriteGuard {
public:
  explicit WriteGuard(RunLoopManager &mgr) : _mgr(mgr) {
    _mgr._run_loop_maps_rwlock.lock_write();
    _mgr._reader_gate.fetch_or(RunLoopManager::WRITER_BIT);
    while (_mgr._reader_gate.load() != RunLoopManager::WRITER_BIT) {
      kiv::sys::ThreadMgr::yield();
    }
  }
  ~WriteGuard() {
    _mgr._reader_gate.fetch_and(~RunLoopManager::WRITER_BIT);
    _mgr._run_loop_maps_rwlock.unlock_write();
  }
  WriteGuard(const WriteGuard &) = delete;
  WriteGuard &operator=(const WriteGuard &) = delete;

private:
  RunLoopManager &_mgr;
};

void RunLoopManager::push_current(RunLoopBase &run_loop) {
  const WriteGuard guard(*this);
  _thread_run_loop_map[kiv::sys::ThreadMgr::get_current_thread_id()].push_back(&run_loop);
  const auto pos = std::lower_bound(_run_loop_set.begin(), _run_loop_set.end(), &run_loop, std::less<>());
  if (pos == _run_loop_set.end() || *pos != &run_loop) {
    _run_loop_set.insert(pos, &run_loop);
  }
}

void RunLoopManager::pop_current(RunLoopBase &run_loop) {
  const WriteGuard guard(*this);
  const auto it = _thread_run_loop_map.find(kiv::sys::ThreadMgr::get_current_thread_id());
  if (it != _thread_run_loop_map.end()) {
    if (!it->second.empty()) {
      it->second.pop_back();
    }
    // Threads come and go: keep no empty stacks.
    if (it->second.empty()) {
      _thread_run_loop_map.erase(it);
    }
  }
  const auto pos = std::lower_bound(_run_loop_set.begin(), _run_loop_set.end(), &run_loop, std::less<>());
  if (pos != _run_loop_set.end() && *pos == &run_loop) {
    _run_loop_set.erase(pos);
  }
}

RunLoopBase *RunLoopManager::get_current() {
  const ReadGuard guard(*this);
  const auto it = _thread_run_loop_map.find(kiv::sys::ThreadMgr::get_current_thread_id());
  if (it == _thread_run_loop_map.end() || it->second.empty()) {
    return nullptr;
  }
  return it->second.back();
}

void RunLoopManager::timer_fired(const std::pair<RunLoopBase *, Timer *> &run_loop_timer) {
  const ReadGuard guard(*this);
  if (is_registered(run_loop_timer.first)) {
    run_loop_timer.first->timer_fired(run_loop_timer.second);
  }
}

void RunLoopManager::send(RunLoopBase *run_loop_ptr, Event &event) {
  {
    const ReadGuard guard(*this);
    if (is_registered(run_loop_ptr)) {
      run_loop_ptr->send(event);
      return;
    }
  }
  event.return_cell();
}

// Under a read or write guard.
bool RunLoopManager::is_registered(const RunLoopBase *run_loop_ptr) const {
  return std::binary_search(_run_loop_set.begin(), _run_loop_set.end(), run_loop_ptr, std::less<>());
}

} // namespace kiv::task
