#pragma once

#include "kiv/sys/ThreadSync.h"

namespace kiv::lurn {

// The two semaphores of multi-threaded processing: workers sleep on one
// between tasks, the manager on the other while workers finish a cycle.
// Counts may run ahead of the tasks; the manager's task counter, not the
// semaphores, decides when a cycle is over.
class MTProcSync {
public:
  // Longest single wait (seconds): sleepers wake this often to check for exit.
  static constexpr double WAIT_TIMEOUT = 0.1;
  // How long (seconds) a wait polls before it sleeps: within a cycle the
  // next task or the end of the last chain mostly comes within that time,
  // and a sleeping thread takes tens of microseconds to wake up.
  static constexpr double SPIN_TIME = 200e-6;

  virtual ~MTProcSync() = default;

  // One release per unit, one at a time.
  void worker_wake_up(int count);
  // n releases at once; nothing for n <= 0.
  void worker_add_task_post(int nbr);
  // Both return true when the wait ran out of time.
  bool worker_wait() { return spin_then_wait(_worker_sync); }
  bool mgr_wait() { return spin_then_wait(_mgr_sync); }
  void mgr_signal() { _mgr_sync.signal(1); }

  // Fixed points of the cycle protocol; nothing to do with counting
  // semaphores.
  void worker_reset() {}
  void worker_add_task() {}
  void worker_remove_task() {}

private:
  static bool spin_then_wait(kiv::sys::ThreadSync &sync);

  kiv::sys::ThreadSync _worker_sync;
  kiv::sys::ThreadSync _mgr_sync;
};

} // namespace kiv::lurn
