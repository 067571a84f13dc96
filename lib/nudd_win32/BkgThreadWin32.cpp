#include "nudd_win32/BkgThreadWin32.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/ThreadBase.h"
#include "nudd/BkgInterface.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace nudd {

namespace {

using kiv::odbg::Debugger;

void lower_own_priority() {
  sched_param param{};
  param.sched_priority = 0;
  if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &param) == 0) {
    return;
  }
  if (setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19) != 0) {
    KIV_LOG(Debugger::Level_WARNING, "BkgThreadWin32::exec_bkg_thread(): Cannot lower the thread priority.");
  }
}

} // namespace

// What the thread uses: shared with it, so that a thread left detached
// never meets freed state.
struct BkgThreadWin32::Shared {
  std::mutex mutex;
  std::condition_variable cond;
  bool run_flag = false;   // cleared by stop
  bool ended_flag = false; // set by the thread as it leaves its loop
  BkgInterface *job_ptr = nullptr;
  std::shared_ptr<BkgInterface> job_keep_ptr;
};

class BkgThreadWin32::Worker : public kiv::sys::ThreadBase {
public:
  explicit Worker(std::shared_ptr<Shared> shared_ptr) : _shared_ptr(std::move(shared_ptr)) {}

protected:
  void do_run() override {
    // From here on only the local copy is used: the object may be destroyed
    // while a stuck job runs.
    const std::shared_ptr<Shared> s = _shared_ptr;
    lower_own_priority();
    std::unique_lock<std::mutex> lock(s->mutex);
    while (s->run_flag) {
      BkgInterface *const job_ptr = s->job_ptr;
      lock.unlock();
      if (job_ptr != nullptr) {
        job_ptr->process();
      }
      lock.lock();
      s->cond.wait_for(lock, std::chrono::duration<double>(PERIOD_S), [&] { return !s->run_flag; });
    }
    s->ended_flag = true;
    s->cond.notify_all();
  }

private:
  std::shared_ptr<Shared> _shared_ptr;
};

BkgThreadWin32::BkgThreadWin32() = default;

BkgThreadWin32::~BkgThreadWin32() { do_stop(); }

void BkgThreadWin32::set_bkg(std::shared_ptr<BkgInterface> job_ptr) {
  _job_ptr = job_ptr.get();
  _job_keep_ptr = std::move(job_ptr);
  if (_shared_ptr) {
    const std::lock_guard<std::mutex> lock(_shared_ptr->mutex);
    _shared_ptr->job_ptr = _job_ptr;
    _shared_ptr->job_keep_ptr = _job_keep_ptr;
  }
}

void BkgThreadWin32::do_set_bkg(BkgInterface &job) {
  _job_ptr = &job;
  _job_keep_ptr.reset();
  if (_shared_ptr) {
    const std::lock_guard<std::mutex> lock(_shared_ptr->mutex);
    _shared_ptr->job_ptr = _job_ptr;
    _shared_ptr->job_keep_ptr.reset();
  }
}

int BkgThreadWin32::do_start() {
  if (_worker_ptr) {
    return 0;
  }
  try {
    auto shared_ptr = std::make_shared<Shared>();
    shared_ptr->run_flag = true;
    shared_ptr->job_ptr = _job_ptr;
    shared_ptr->job_keep_ptr = _job_keep_ptr;
    auto worker_ptr = std::make_unique<Worker>(shared_ptr);
    if (worker_ptr->run() != 0) {
      KIV_LOG_ERR("BkgThreadWin32::start(): Cannot start the thread.");
      return -1;
    }
    _shared_ptr = std::move(shared_ptr);
    _worker_ptr = std::move(worker_ptr);
  } catch (...) {
    KIV_LOG_ERR("BkgThreadWin32::start(): Cannot create the thread.");
    return -1;
  }
  return 0;
}

void BkgThreadWin32::do_stop() {
  if (!_worker_ptr) {
    return;
  }
  bool ended_flag = false;
  {
    std::unique_lock<std::mutex> lock(_shared_ptr->mutex);
    _shared_ptr->run_flag = false;
    _shared_ptr->cond.notify_all();
    ended_flag = _shared_ptr->cond.wait_for(lock, std::chrono::duration<double>(_stop_timeout_s),
                                            [&] { return _shared_ptr->ended_flag; });
  }
  if (ended_flag) {
    // The thread has left its loop and is about to end.
    _worker_ptr->wait_for_death(_stop_timeout_s);
  } else {
    KIV_LOG_ERR("BkgThreadWin32::stop(): The job is still running after %1% s; the thread is left detached.",
                _stop_timeout_s);
  }
  // Joins an ended thread; a stuck one gets the thread base's bounded kill,
  // then is detached with its shared state.
  _worker_ptr.reset();
  _shared_ptr.reset();
}

} // namespace nudd
