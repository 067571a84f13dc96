#include "kiv/task/RunLoopManager.h"

#include "kiv/task/Event.h"
#include "kiv/task/RunLoopBase.h"

namespace kiv::task {

namespace {

class ReadGuard {
public:
  explicit ReadGuard(const kiv::sys::ReadWriteLock &lock) : _lock(lock) { _lock.lock_read(); }
  ~ReadGuard() { _lock.unlock_read(); }
  ReadGuard(const ReadGuard &) = delete;
  ReadGuard &operator=(const ReadGuard &) = delete;

private:
  const kiv::sys::ReadWriteLock &_lock;
};

class WriteGuard {
public:
  explicit WriteGuard(const kiv::sys::ReadWriteLock &lock) : _lock(lock) { _lock.lock_write(); }
  ~WriteGuard() { _lock.unlock_write(); }
  WriteGuard(const WriteGuard &) = delete;
  WriteGuard &operator=(const WriteGuard &) = delete;

private:
  const kiv::sys::ReadWriteLock &_lock;
};

} // namespace

void RunLoopManager::push_current(RunLoopBase &run_loop) {
  const WriteGuard guard(_run_loop_maps_rwlock);
  _thread_run_loop_map[kiv::sys::ThreadMgr::get_current_thread_id()].push_back(&run_loop);
  _run_loop_set.insert(&run_loop);
}

void RunLoopManager::pop_current(RunLoopBase &run_loop) {
  const WriteGuard guard(_run_loop_maps_rwlock);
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
  _run_loop_set.erase(&run_loop);
}

RunLoopBase *RunLoopManager::get_current() {
  const ReadGuard guard(_run_loop_maps_rwlock);
  const auto it = _thread_run_loop_map.find(kiv::sys::ThreadMgr::get_current_thread_id());
  if (it == _thread_run_loop_map.end() || it->second.empty()) {
    return nullptr;
  }
  return it->second.back();
}

void RunLoopManager::timer_fired(const std::pair<RunLoopBase *, Timer *> &run_loop_timer) {
  const ReadGuard guard(_run_loop_maps_rwlock);
  if (_run_loop_set.find(run_loop_timer.first) != _run_loop_set.end()) {
    run_loop_timer.first->timer_fired(run_loop_timer.second);
  }
}

void RunLoopManager::send(RunLoopBase *run_loop_ptr, Event &event) {
  {
    const ReadGuard guard(_run_loop_maps_rwlock);
    if (_run_loop_set.find(run_loop_ptr) != _run_loop_set.end()) {
      run_loop_ptr->send(event);
      return;
    }
  }
  event.return_cell();
}

} // namespace kiv::task
