#include "kiv/sys/CritSectUtil.h"

#include <cstdio>

namespace kiv::sys {

const char *CritSectUtil::init(pthread_mutex_t &mutex) {
  // One buffer per thread: two threads failing at once must not share it.
  thread_local char t_failure_txt[128];

  pthread_mutexattr_t attr;
  if (pthread_mutexattr_init(&attr) == 0) {
    int rc = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ADAPTIVE_NP);
    if (rc == 0) {
      rc = pthread_mutex_init(&mutex, &attr);
    }
    pthread_mutexattr_destroy(&attr);
    if (rc == 0) {
      return nullptr;
    }
  }
  const int rc = pthread_mutex_init(&mutex, nullptr);
  if (rc == 0) {
    return nullptr;
  }
  snprintf(t_failure_txt, sizeof(t_failure_txt),
           "kiv::sys::Mutex::Mutex_init(): Exception during InitializeCriticalSection(), code %08X.", unsigned(rc));
  return t_failure_txt;
}

} // namespace kiv::sys
