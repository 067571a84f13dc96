#include "kiv/sys/ThreadSync.h"

#include "kiv/conc/AioAdd.h"
#include "kiv/conc/AtomicInt.h"
#include "kiv/conc/AtomicIntOp.h"
#include "kiv/odbg/Log.h"
#include "kiv/sys/MonoClock.h"
#include "kiv/sys/MonoCond.h"
#include "kiv/sys/ThreadMgr.h"

#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace kiv::sys {

using kiv::odbg::Debugger;

// A counting semaphore over a mutex and a CLOCK_MONOTONIC condition, so that
// a signal of n wake-ups is one step and the maximum is checked exactly.
class ThreadSyncImpl {
public:
  ThreadSyncImpl() {
    const int rc = _cond.init();
    if (rc != 0) {
      KIV_LOG(Debugger::Level_ERROR, "ctor(): Cannot create semaphore. Returned Windows error code 0x%1rm8w0X%.",
              unsigned(rc));
      throw std::runtime_error("kiv::sys::ThreadSyncImpl::ctor(): Cannot create event.");
    }
  }

  virtual ~ThreadSyncImpl() {
    // A signaller may still be between its unlock and its wake-up call.
    while (_nbr_signaller != 0) {
      ThreadMgr::yield();
    }
    const int rc = _cond.destroy();
    if (rc != 0) {
      KIV_LOG(Debugger::Level_ERROR, "dtor(): Cannot close handle 0x%1X%. Returned Windows error code 0x%2rm8w0X%.",
              get_handle(), unsigned(rc));
    }
  }

  ThreadSyncImpl(const ThreadSyncImpl &) = delete;
  ThreadSyncImpl &operator=(const ThreadSyncImpl &) = delete;

  void signal(int count) {
    // Counted before the lock and released after the wake-up call: the
    // destructor waits for it, since a waiter may take its wake-up, return
    // and destroy this object between our unlock and our wake-up call.
    kiv::conc::AtomicIntOp_exec(_nbr_signaller, kiv::conc::AioAdd<int>(1));
    _cond.lock();
    const bool ok_flag = (_count <= ThreadSync::MAX_COUNT - count);
    if (ok_flag) {
      _count += count;
    }
    _cond.unlock();
    // Woken after the unlock, a waiter finds the mutex free instead of
    // blocking on it at once.
    if (ok_flag) {
      if (count == 1) {
        _cond.signal();
      } else {
        _cond.broadcast();
      }
    } else {
      KIV_LOG(Debugger::Level_ERROR,
              "signal(): Cannot release sempaphore (handle 0x%1X%). Returned Windows error code 0x%2rm8w0X%.",
              get_handle(), unsigned(EOVERFLOW));
    }
    kiv::conc::AtomicIntOp_exec(_nbr_signaller, kiv::conc::AioAdd<int>(-1));
  }

  bool wait(double timeout) {
    const int64_t ms = MonoClock::conv_timeout_ms(timeout);
    timespec deadline{};
    if (ms > 0) {
      deadline = MonoClock::make_deadline(ms);
    }
    int rc = 0;
    _cond.lock();
    while (_count == 0 && ms != 0) {
      rc = _cond.wait_until(ms > 0 ? &deadline : nullptr);
      if (rc != 0) {
        break;
      }
    }
    const bool taken_flag = (_count > 0);
    if (taken_flag) {
      --_count;
    }
    _cond.unlock();
    if (taken_flag) {
      return false;
    }
    if (rc == 0 || rc == ETIMEDOUT) {
      return true;
    }
    KIV_LOG(Debugger::Level_ERROR, "wait(): wait failed on handle 0x%1X%. Returned Windows error code 0x%2rm8w0X%.",
            get_handle(), unsigned(rc));
    throw std::runtime_error("kiv::sys::ThreadSyncImpl::wait(): wait failed.");
  }

private:
  // What the log calls the handle: the address of this object.
  unsigned long long get_handle() const { return reinterpret_cast<uintptr_t>(this); }

  MonoCond _cond;
  long _count = 0; // pending wake-ups, guarded by _cond
  kiv::conc::AtomicInt<int> _nbr_signaller{0}; // signal() calls in progress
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
