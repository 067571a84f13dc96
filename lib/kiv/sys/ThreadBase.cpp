#include "kiv/sys/ThreadBase.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/Err.h"
#include "kiv/sys/MonoClock.h"
#include "kiv/sys/ThreadBaseImpl.h"
#include "kiv/sys/ThreadMgr.h"

#include <cerrno>
#include <stdexcept>

namespace kiv::sys {

namespace {

using kiv::odbg::Debugger;

void *thread_entry(void *arg) {
  auto *box_ptr = static_cast<std::shared_ptr<ThreadBaseImpl> *>(arg);
  const std::shared_ptr<ThreadBaseImpl> impl_ptr = std::move(*box_ptr);
  delete box_ptr;
  ThreadMgr::run_thread_start_hook();
  ThreadBaseImpl::dispatch_and_run(*impl_ptr);
  return nullptr;
}

bool is_own_thread(const ThreadBaseImpl &impl) { return pthread_equal(pthread_self(), impl._handle) != 0; }

} // namespace

uint32_t ThreadBaseImpl::dispatch_and_run(ThreadBaseImpl &impl) {
  impl._cond.lock();
  impl._id = ThreadMgr::get_current_thread_id();
  impl._cond.broadcast();
  while (impl._state == State_PARKED) {
    impl._cond.wait_until(nullptr);
  }
  // A kill that came between run() and this point means the owner may be
  // tearing the object down: the body must not start any more.
  const bool run_flag = (impl._state == State_RUN && !impl._kill_flag);
  impl._body_started_flag = run_flag;
  impl._cond.unlock();

  if (run_flag) {
    impl._run_flag = true;
    impl._thread_ptr->do_run();
    impl._run_flag = false;
  }

  impl._cond.lock();
  impl._ended_flag = true;
  impl._term_flag = true;
  impl._cond.broadcast();
  impl._cond.unlock();
  return 0;
}

int ThreadBaseImpl::wait_ended(int64_t ms) {
  timespec deadline{};
  if (ms >= 0) {
    deadline = MonoClock::make_deadline(ms);
  }
  int rc = 0;
  _cond.lock();
  while (!_ended_flag) {
    rc = _cond.wait_until(ms >= 0 ? &deadline : nullptr);
    if (rc != 0) {
      break;
    }
  }
  if (_ended_flag) {
    rc = 0;
  }
  _cond.unlock();
  return rc;
}

ThreadBase::ThreadBase() : _impl_ptr(std::make_shared<ThreadBaseImpl>()) {
  ThreadBaseImpl &impl = *_impl_ptr;
  impl._thread_ptr = this;
  int rc = impl._cond.init();
  if (rc == 0) {
    auto *box_ptr = new std::shared_ptr<ThreadBaseImpl>(_impl_ptr);
    rc = pthread_create(&impl._handle, nullptr, &thread_entry, box_ptr);
    if (rc != 0) {
      delete box_ptr;
    }
  }
  if (rc != 0) {
    KIV_LOG(Debugger::Level_ERROR, "ctor(): Cannot create thread.");
    throw std::runtime_error("kiv::sys::ThreadBase::ThreadBase(): Cannot create thread.");
  }
  // The thread reports its id at once, then parks.
  impl._cond.lock();
  while (impl._id == 0) {
    impl._cond.wait_until(nullptr);
  }
  impl._cond.unlock();
}

ThreadBase::~ThreadBase() {
  ThreadBaseImpl &impl = *_impl_ptr;
  impl._cond.lock();
  const bool running_flag = (impl._state == ThreadBaseImpl::State_RUN && !impl._ended_flag);
  if (impl._state == ThreadBaseImpl::State_PARKED) {
    impl._state = ThreadBaseImpl::State_CANCEL;
    impl._cond.broadcast();
  }
  impl._cond.unlock();

  if (running_flag) {
    KIV_LOG(Debugger::Level_WARNING, "dtor(): Thread still running, kill required.");
    kill();
  }

  impl._cond.lock();
  const bool body_left_flag = impl._ended_flag || !impl._body_started_flag;
  impl._cond.unlock();

  if (body_left_flag && !is_own_thread(impl)) {
    // The thread function has nothing left that could block: it returns now.
    const int rc = pthread_join(impl._handle, nullptr);
    if (rc != 0) {
      KIV_LOG(Debugger::Level_ERROR,
              "dtor(): Failed to close thread handle 0x%1X%. Returned Windows error code 0x%2rm8w0X%.", impl._id,
              unsigned(rc));
    }
  } else {
    // A body that ignored the stop request: the thread keeps the shared state
    // alive and ends on its own.
    pthread_detach(impl._handle);
  }
}

int ThreadBase::run() {
  ThreadBaseImpl &impl = *_impl_ptr;
  int rc = Err_OK;
  impl._cond.lock();
  if (impl._state == ThreadBaseImpl::State_PARKED) {
    impl._state = ThreadBaseImpl::State_RUN;
    impl._cond.broadcast();
  } else if (impl._state == ThreadBaseImpl::State_CANCEL) {
    rc = Err_CANNOT_START_THREAD;
  }
  impl._cond.unlock();
  return rc;
}

bool ThreadBase::wait_for_death(double timeout) {
  ThreadBaseImpl &impl = *_impl_ptr;
  if (impl._term_flag) {
    return true;
  }
  int rc = EDEADLK; // a thread cannot outlive its own wait
  if (!is_own_thread(impl)) {
    rc = impl.wait_ended(MonoClock::conv_timeout_ms(timeout));
  }
  if (rc == 0) {
    impl._term_flag = true;
    return true;
  }
  if (rc == ETIMEDOUT) {
    KIV_LOG(Debugger::Level_WARNING, "wait_for_death(): timeout for thread 0x%1X%.", impl._id);
  } else {
    KIV_LOG(Debugger::Level_ERROR, "wait_for_death(): Failed for thread 0x%1X%. Returned Windows error code 0x%2rm8w0X%.",
            impl._id, unsigned(rc));
  }
  return false;
}

void ThreadBase::kill() {
  ThreadBaseImpl &impl = *_impl_ptr;
  impl._kill_flag = true;
  impl._cond.lock();
  if (impl._state == ThreadBaseImpl::State_PARKED ||
      (impl._state == ThreadBaseImpl::State_RUN && !impl._body_started_flag)) {
    impl._state = ThreadBaseImpl::State_CANCEL;
  }
  impl._cond.broadcast();
  impl._cond.unlock();

  const ThreadMgr::IdType caller_id = ThreadMgr::get_current_thread_id();
  int rc = EDEADLK; // a body cannot be ended from inside
  if (!is_own_thread(impl)) {
    rc = impl.wait_ended(MonoClock::conv_timeout_ms(KILL_TIMEOUT));
  }
  if (rc == 0) {
    impl._term_flag = true;
    KIV_LOG(Debugger::Level_INFO, "kill(): thread 0x%2X% murdered thread 0x%1X%.", impl._id, caller_id);
  } else {
    KIV_LOG(Debugger::Level_ERROR,
            "kill(): thread 0x%3X% failed to murder thread 0x%1X%. Returned Windows error code 0x%2rm8w0X%.", impl._id,
            unsigned(rc), caller_id);
  }
}

bool ThreadBase::is_kill_requested() const { return _impl_ptr->_kill_flag; }

} // namespace kiv::sys
