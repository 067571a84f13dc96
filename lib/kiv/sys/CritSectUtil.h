#pragma once

#include <pthread.h>

namespace kiv::sys {

// Sets up the platform lock under Mutex and ReadWriteLock.
class CritSectUtil {
public:
  // Initialises mutex as a lock that spins a little before it sleeps, else
  // as a plain one. Null on success, else a text that describes the failure
  // (valid until this thread's next failing call).
  static const char *init(pthread_mutex_t &mutex);
};

} // namespace kiv::sys
