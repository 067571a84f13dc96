#pragma once

#include <cstdint>

namespace kiv::math {

// Mersenne Twister MT19937: 32-bit pseudo-random numbers, the same sequences
// as Matsumoto and Nishimura's reference code (and std::mt19937) for the same
// seeds. Not for cryptography. A generator belongs to one thread.
class RndGenMT19937 {
public:
  static constexpr int N = 624;

  RndGenMT19937() = default;
  virtual ~RndGenMT19937() = default;

  // Seeds with the low 32 bits of seed (the reference's init_genrand).
  void init(unsigned long seed);
  // Seeds from count keys, low 32 bits each (the reference's init_by_array).
  // No keys (count 0 or less, or a null array) seed like the single key 0.
  void init(const unsigned long keys[], int count);
  // The next number; a generator never seeded seeds itself with 5489 first.
  uint32_t gen_int32();

private:
  static constexpr int M = 397;

  void generate();

  uint32_t _mt[N] = {};
  int _mti = N + 1; // N + 1: never seeded
};

} // namespace kiv::math
