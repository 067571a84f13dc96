#include "kiv/sys/ThreadSync.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/MonoClock.h"
#include "kiv/sys/ThreadMgr.h"

#include <semaphore.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace kiv::sys {

using kiv::odbg::Debugger;

// A counting semaphore kept in one atomic word: above zero the pending
// wake-ups, below zero the waiters asleep that no wake-up covers yet. The
// sem_t only puts waiters to sleep: a signal posts it once for each sleeper
// it covers, so a signal of n wake-ups is one step on the word, the maximum
// is checked exactly, and a wake-up with nobody asleep makes no system call.
class ThreadSyncImpl {
public:
  ThreadSyncImpl() {
    if (sem_init(&_sem, 0, 0) != 0) {
      KIV_LOG(Debugger::Level_ERROR, "ctor(): Cannot create semaphore. Returned Windows error code 0x%1rm8w0X%.",
              unsigned(errno));
      throw std::runtime_error("kiv::sys::ThreadSyncImpl::ctor(): Cannot create event.");
    }
  }

  virtual ~ThreadSyncImpl() {
    // A signaller may still be between its change of the count and its post:
    // a waiter may take its wake-up, return and destroy this object then.
    while (_nbr_signaller.load() != 0) {
      ThreadMgr::yield();
    }
    if (sem_destroy(&_sem) != 0) {
      KIV_LOG(Debugger::Level_ERROR, "dtor(): Cannot close handle 0x%1X%. Returned Windows error code 0x%2rm8w0X%.",
              get_handle(), unsigned(errno));
    }
  }

  ThreadSyncImpl(const ThreadSyncImpl &) = delete;
  ThreadSyncImpl &operator=(const ThreadSyncImpl &) = delete;

  void signal(int count) {
    _nbr_signaller.fetch_add(1);
    long old_count = _count.load();
    bool ok_flag = false;
    while (old_count <= ThreadSync::MAX_COUNT - count) {
      if (_count.compare_exchange_weak(old_count, old_count + count)) {
        ok_flag = true;
        break;
      }
    }
    if (ok_flag) {
      const long nbr_wake = (old_count < 0) ? std::min<long>(count, -old_count) : 0;
      for (long idx = 0; idx < nbr_wake; ++idx) {
        sem_post(&_sem);
      }
    } else {
      KIV_LOG(Debugger::Level_ERROR,
              "signal(): Cannot release sempaphore (handle 0x%1X%). Returned Windows error code 0x%2rm8w0X%.",
              get_handle(), unsigned(EOVERFLOW));
    }
    _nbr_signaller.fetch_sub(1);
  }

  bool wait(double timeout) {
    const int64_t ms = MonoClock::conv_timeout_ms(timeout);
    if (ms == 0) {
      long old_count = _count.load();
      while (old_count > 0) {
        if (_count.compare_exchange_weak(old_count, old_count - 1)) {
          return false;
        }
      }
      return true;
    }
    if (_count.fetch_sub(1) > 0) {
      return false;
    }
    // Counted as a sleeper now: the signal that covers us posts once for us.
    int rc = 0;
    if (ms < 0) {
      while ((rc = sem_wait(&_sem)) != 0 && errno == EINTR) {
      }
    } else {
      const timespec deadline = MonoClock::make_deadline(ms);
      while ((rc = sem_clockwait(&_sem, CLOCK_MONOTONIC, &deadline)) != 0 && errno == EINTR) {
      }
      // Pairs with the signaller's change of the count, for tools that do
      // not follow the timed semaphore wait.
      (void)_count.load(std::memory_order_acquire);
    }
    if (rc == 0) {
      return false;
    }
    const int err = errno;
    if (leave_sleepers()) {
      if (err == ETIMEDOUT) {
        return true;
      }
    } else {
      // A signal covered us in the meantime: its post is ours to take.
      while (sem_wait(&_sem) != 0 && errno == EINTR) {
      }
      if (err == ETIMEDOUT) {
        return false;
      }
    }
    KIV_LOG(Debugger::Level_ERROR, "wait(): wait failed on handle 0x%1X%. Returned Windows error code 0x%2rm8w0X%.",
            get_handle(), unsigned(err));
    throw std::runtime_error("kiv::sys::ThreadSyncImpl::wait(): wait failed.");
  }

private:
  // Takes back one uncovered sleeper; false when every sleeper is covered
  // (a post for each is on its way).
  bool leave_sleepers() {
    long old_count = _count.load();
    while (old_count < 0) {
      if (_count.compare_exchange_weak(old_count, old_count + 1)) {
        return true;
      }
    }
    return false;
  }

  // What the log calls the handle: the address of this object.
  unsigned long long get_handle() const { return reinterpret_cast<uintptr_t>(this); }

  sem_t _sem;
  std::atomic<long> _count{0};
  std::atomic<int> _nbr_signaller{0}; // signal() calls in progress
};

ThreadSync::ThreadSync() : _impl_ptr(std::make_unique<ThreadSyncImpl>()) {}

ThreadSync::~ThreadSync() = default;

void ThreadSync::signal(int count) {
  if (count <= 0) {
    return;
  }
  _impl_ptr->signal(count);
}

bool ThreadSync::wait(double timeout) { return _impl_ptr->wait(timeout); }

} // namespace kiv::sys
