#pragma once

#include <memory>

namespace kiv::sys {

class ThreadSyncImpl;

// A counting wake-up: signallers add wake-ups, each wait() takes one. Any
// number of waiters and signallers; each wake-up releases exactly one waiter.
// At most MAX_COUNT wake-ups can be pending.
class ThreadSync {
public:
  static constexpr long MAX_COUNT = 123456789;

  ThreadSync();
  ~ThreadSync();
  ThreadSync(const ThreadSync &) = delete;
  ThreadSync &operator=(const ThreadSync &) = delete;

  // Adds count wake-ups; 0 or less does nothing. When MAX_COUNT would be
  // passed, nothing is added and the failure is logged.
  void signal(int count);
  // Takes one wake-up, waiting at most timeout seconds (negative: without
  // limit; 0 polls). Returns true when the time-out expired without one.
  bool wait(double timeout);

private:
  std::unique_ptr<ThreadSyncImpl> _impl_ptr;
};

} // namespace kiv::sys
