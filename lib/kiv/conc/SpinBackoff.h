#pragma once

namespace kiv::conc {

// Waits a little after a lost compare-exchange, so that threads contending for
// one word stop taking its cache line from each other on every attempt. Never
// sleeps or calls the system.
//
// The length of the wait is kept per thread across operations: each pause
// doubles it up to MAX_SPINS, and an operation that went through without a
// pause lowers it a little when its SpinBackoff goes out of scope. A thread
// that keeps meeting contention thus stays patient and lets the thread that
// holds the lines finish several operations in a row, while a thread that
// meets none never waits. One object per operation, on the stack.
class SpinBackoff {
public:
  // A few microseconds: a pause lasts from a few to some 40 nanoseconds,
  // depending on the processor.
  static constexpr int MAX_SPINS = 256;

  SpinBackoff() = default;
  SpinBackoff(const SpinBackoff &) = delete;
  SpinBackoff &operator=(const SpinBackoff &) = delete;

  ~SpinBackoff() {
    int &nbr_spins = use_nbr_spins();
    if (!_paused_flag && nbr_spins > 1) {
      // Slowly: a contended word often gives a thread a few clean runs
      // before the next collision.
      nbr_spins -= nbr_spins / 16 + 1;
    }
  }

  void pause() {
    _paused_flag = true;
    int &nbr_spins = use_nbr_spins();
    for (int i = 0; i < nbr_spins; ++i) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    if (nbr_spins < MAX_SPINS) {
      nbr_spins *= 2;
    }
  }

  // The calling thread's current wait, in pause instructions (1 to MAX_SPINS).
  static int get_nbr_spins() { return use_nbr_spins(); }

private:
  static int &use_nbr_spins() {
    static thread_local int nbr_spins = 1;
    return nbr_spins;
  }

  bool _paused_flag = false;
};

} // namespace kiv::conc
