#include "kiv/sys/CpuTimer.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#else
#include "kiv/sys/MonoClock.h"
#endif

namespace kiv::sys {

int64_t CpuTimer::read_clock() const {
#if defined(__x86_64__) || defined(__i386__)
  return int64_t(__rdtsc());
#else
  return MonoClock::now_ns();
#endif
}

} // namespace kiv::sys
