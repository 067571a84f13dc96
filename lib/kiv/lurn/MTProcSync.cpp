#include "kiv/lurn/MTProcSync.h"

#include <chrono>

namespace kiv::lurn {

void MTProcSync::worker_wake_up(int count) {
  for (int i = 0; i < count; ++i) {
    _worker_sync.signal(1);
  }
}

void MTProcSync::worker_add_task_post(int nbr) {
  if (nbr > 0) {
    _worker_sync.signal(nbr);
  }
}

bool MTProcSync::spin_then_wait(kiv::sys::ThreadSync &sync) {
  using Clock = std::chrono::steady_clock;
  const Clock::duration spin_max =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(SPIN_TIME));
  // Per waiting thread: the full time while its wake-ups come soon, halved
  // after each long wait, so that a thread woken once per audio block (or
  // starved of its processor on a busy machine) ends up sleeping at once.
  // A wake-up already there says nothing either way.
  static thread_local Clock::duration spin_budget = spin_max;
  if (!sync.wait(0)) {
    return false;
  }
  const Clock::time_point beg = Clock::now();
  const Clock::time_point end = beg + spin_budget;
  bool got = false;
  do {
    // Only a look at the count while nothing is there.
    for (int i = 0; i < 64 && !got; ++i) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
      got = !sync.wait(0);
    }
  } while (!got && Clock::now() < end);
  const bool timed_out = !got && sync.wait(WAIT_TIMEOUT);
  spin_budget = (Clock::now() - beg <= spin_max) ? spin_max : spin_budget / 2;
  return timed_out;
}

} // namespace kiv::lurn
