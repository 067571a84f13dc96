#include "kiv/sys/MonoCond.h"

#include <cerrno>

namespace kiv::sys {

int MonoCond::init() {
  int rc = pthread_mutex_init(&_mutex, nullptr);
  if (rc != 0) {
    return rc;
  }
  pthread_condattr_t attr;
  rc = pthread_condattr_init(&attr);
  if (rc == 0) {
    rc = pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    if (rc == 0) {
      rc = pthread_cond_init(&_cond, &attr);
    }
    pthread_condattr_destroy(&attr);
  }
  if (rc != 0) {
    pthread_mutex_destroy(&_mutex);
    return rc;
  }
  _init_flag = true;
  return 0;
}

int MonoCond::destroy() {
  if (!_init_flag) {
    return 0;
  }
  _init_flag = false;
  const int rc_c = pthread_cond_destroy(&_cond);
  const int rc_m = pthread_mutex_destroy(&_mutex);
  return rc_c != 0 ? rc_c : rc_m;
}

void MonoCond::lock() { pthread_mutex_lock(&_mutex); }

void MonoCond::unlock() { pthread_mutex_unlock(&_mutex); }

void MonoCond::signal() { pthread_cond_signal(&_cond); }

void MonoCond::broadcast() { pthread_cond_broadcast(&_cond); }

int MonoCond::wait_until(const timespec *deadline_ptr) {
  if (deadline_ptr == nullptr) {
    return pthread_cond_wait(&_cond, &_mutex);
  }
  return pthread_cond_timedwait(&_cond, &_mutex, deadline_ptr);
}

} // namespace kiv::sys
