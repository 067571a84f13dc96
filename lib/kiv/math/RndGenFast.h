#pragma once

#include <cstdint>

namespace kiv::math {

// A linear congruential generator of 31-bit numbers: cheap enough for every
// sample, far too weak for anything but noise. Plain data.
class RndGenFast {
public:
  explicit RndGenFast(uint32_t seed = 1) : _state(seed & 0x7FFFFFFF) {}

  void set_seed(uint32_t seed) { _state = seed & 0x7FFFFFFF; }
  // The next number, 0 to 2^31 - 1.
  uint32_t gen_rnd() {
    _state = (_state * 1103515245u + 12345u) & 0x7FFFFFFF;
    return _state;
  }

private:
  uint32_t _state;
};

} // namespace kiv::math
