#include "kiv/sys/ThreadMgr.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/Err.h"
#include "kiv/sys/MonoClock.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace kiv::sys {

namespace {

using kiv::odbg::Debugger;

// gettid() is a system call; the id is asked for on every lock, so each
// thread keeps it.
thread_local ThreadMgr::IdType t_thread_id = 0;

// The child of fork() runs on a new kernel thread but inherits the cache.
void forget_thread_id() { t_thread_id = 0; }

[[maybe_unused]] const int s_atfork_rc = pthread_atfork(nullptr, nullptr, &forget_thread_id);

std::atomic<ThreadMgr::StartHook> s_start_hook{nullptr};

constexpr size_t THREAD_NAME_MAX_LEN = 15;
constexpr int NICE_LOW = 10;
// Below the kernel's own real-time threads (99), above audio servers' usual
// clients.
constexpr int FIFO_PRIORITY_HIGH = 80;
// Keeps the conversion to an integer in range (about 31,700 years).
constexpr double MAX_SLEEP_MS = 1e15;

} // namespace

void ThreadMgr::yield() { sched_yield(); }

void ThreadMgr::sleep(double seconds) {
  if (!(seconds > 0)) {
    sched_yield();
    return;
  }
  const double ms = std::min(std::ceil(seconds * 1000.0), MAX_SLEEP_MS);
  const timespec deadline = MonoClock::make_deadline(int64_t(ms));
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

ThreadMgr::IdType ThreadMgr::get_current_thread_id() {
  if (t_thread_id == 0) {
    t_thread_id = IdType(gettid());
  }
  return t_thread_id;
}

ThreadMgr::IdType ThreadMgr::get_invalid_thread_id() { return 0; }

void ThreadMgr::set_thread_name(const char *name_0) {
  if (name_0 == nullptr) {
    return;
  }
  size_t len = strlen(name_0);
  if (len > THREAD_NAME_MAX_LEN) {
    len = THREAD_NAME_MAX_LEN;
    // Back up to the first byte of the character the cut would split.
    while (len > 0 && (static_cast<unsigned char>(name_0[len]) & 0xC0) == 0x80) {
      --len;
    }
  }
  char buf[THREAD_NAME_MAX_LEN + 1];
  memcpy(buf, name_0, len);
  buf[len] = '\0';
  pthread_setname_np(pthread_self(), buf);
}

int ThreadMgr::count_nbr_logical_proc() {
  // The calling thread's affinity: threads inherit the process's. Machines
  // with more processors than cpu_set_t holds need a larger set.
  for (int nbr_cpu = CPU_SETSIZE; nbr_cpu <= 65536; nbr_cpu *= 2) {
    cpu_set_t *set_ptr = CPU_ALLOC(nbr_cpu);
    if (set_ptr == nullptr) {
      return 1;
    }
    const size_t size = CPU_ALLOC_SIZE(nbr_cpu);
    CPU_ZERO_S(size, set_ptr);
    const int rc = sched_getaffinity(0, size, set_ptr);
    const int err = errno;
    const int count = (rc == 0) ? CPU_COUNT_S(size, set_ptr) : 0;
    CPU_FREE(set_ptr);
    if (rc == 0) {
      return std::max(count, 1);
    }
    if (err != EINVAL) {
      break;
    }
  }
  return 1;
}

int ThreadMgr::set_priority(Priority priority) {
  int rc = 0;
  sched_param param{};
  if (priority > 0) {
    param.sched_priority = std::min(FIFO_PRIORITY_HIGH, sched_get_priority_max(SCHED_FIFO));
    rc = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
  } else {
    rc = pthread_setschedparam(pthread_self(), SCHED_OTHER, &param);
    // On Linux the nice value of a kernel thread id is that thread's own.
    if (rc == 0 && setpriority(PRIO_PROCESS, id_t(get_current_thread_id()), priority < 0 ? NICE_LOW : 0) != 0) {
      rc = errno;
    }
  }
  if (rc != 0) {
    KIV_LOG(Debugger::Level_ERROR, "set_priority(): failed on handle 0x%1X%. Returned Windows error code 0x%2rm8w0X%.",
            get_current_thread_id(), unsigned(rc));
    return Err_CANNOT_SET_PRIORITY;
  }
  return Err_OK;
}

void ThreadMgr::set_thread_start_hook(StartHook hook) { s_start_hook.store(hook); }

void ThreadMgr::run_thread_start_hook() {
  const StartHook hook = s_start_hook.load();
  if (hook != nullptr) {
    hook();
  }
}

} // namespace kiv::sys
