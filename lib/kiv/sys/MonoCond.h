#pragma once

#include <pthread.h>
#include <ctime>

namespace kiv::sys {

// A pthread mutex with a condition variable whose time-outs run on
// CLOCK_MONOTONIC, so that setting the wall clock never stretches a wait.
// The owner calls init() before anything else and destroy() last.
class MonoCond {
public:
  MonoCond() = default;
  MonoCond(const MonoCond &) = delete;
  MonoCond &operator=(const MonoCond &) = delete;

  // 0, or the error number.
  int init();
  int destroy();

  void lock();
  void unlock();
  void signal();
  void broadcast();
  // With the mutex held: waits for a wake-up, until the CLOCK_MONOTONIC time
  // deadline_ptr (null: without limit). 0, ETIMEDOUT or another error number.
  // Wake-ups may be spurious: callers loop on their own condition.
  int wait_until(const timespec *deadline_ptr);

private:
  pthread_mutex_t _mutex;
  pthread_cond_t _cond;
  bool _init_flag = false;
};

} // namespace kiv::sys
