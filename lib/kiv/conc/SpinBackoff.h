#pragma once

namespace kiv::conc {

// Waits a little after a lost compare-exchange, twice as long each time up to
// a bound, so that threads contending for one word stop taking its cache line
// from each other on every attempt. Never sleeps or calls the system.
class SpinBackoff {
public:
  void pause() {
    for (int i = 0; i < _nbr_spins; ++i) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    if (_nbr_spins < MAX_SPINS) {
      _nbr_spins *= 2;
    }
  }

private:
  static constexpr int MAX_SPINS = 64;

  int _nbr_spins = 1;
};

} // namespace kiv::conc
