#pragma once

#include "kiv/sys/ThreadBase.h"
#include "kiv/sys/ThreadMgr.h"

#include <atomic>

namespace kiv::lurn {

// One "Audio worker" thread: sleeps on the manager's worker semaphore
// between cycles (waking at least every MTProcSync::WAIT_TIMEOUT to check
// for exit) and runs task chains while the manager's queue has any.
//
// MGR is the processing manager it serves, with worker_wait(),
// dequeue_task() (a task cell or null, never blocking),
// execute_task_chain(task record) and return_task_cell(cell).
template <class MGR>
class MTProcWorker : public kiv::sys::ThreadBase {
public:
  static constexpr const char *THREAD_NAME = "Audio worker";

  explicit MTProcWorker(MGR &mt_mgr) : _mt_mgr(mt_mgr) {}
  // The owner asks for exit, wakes the worker and waits for its end first;
  // a body still running is asked here, and ThreadBase waits a bounded time.
  ~MTProcWorker() override { request_exit(); }

  // Any thread; the body ends after its current task chain.
  void request_exit() { _exit_flag.store(true); }

protected:
  void do_run() override {
    kiv::sys::ThreadMgr::set_thread_name(THREAD_NAME);
    kiv::sys::ThreadMgr::set_priority(kiv::sys::ThreadMgr::Priority_HIGH);
    while (!_exit_flag.load() && !is_kill_requested()) {
      _mt_mgr.worker_wait();
      while (!_exit_flag.load()) {
        auto *cell_ptr = _mt_mgr.dequeue_task();
        if (cell_ptr == nullptr) {
          break;
        }
        _mt_mgr.execute_task_chain(cell_ptr->_val);
        _mt_mgr.return_task_cell(*cell_ptr);
      }
    }
  }

private:
  MGR &_mt_mgr;
  // Never cleared by the body: an exit asked before the thread got going
  // must still hold.
  std::atomic<bool> _exit_flag{false};
};

} // namespace kiv::lurn
