#pragma once

#include "kiv/math/RndGenMT19937.h"
#include "kiv/util/SingletonBase.h"

#include <cstdint>

namespace kiv::vorl {

// The document model's source of random numbers (the trailing bits of new
// array keys). Seeded once from the cycle counter, so runs differ. Used on
// the thread that owns the document replica only: it takes no lock.
class RandomGenerator : public kiv::util::SingletonBase<RandomGenerator> {
public:
  ~RandomGenerator() override = default;

  // The next 32-bit value.
  std::uint32_t get();
  // Fills len bytes, each with the low 8 bits of one further value.
  void get(std::uint8_t *data_ptr, std::uint32_t len);

private:
  friend class kiv::util::SingletonBase<RandomGenerator>;
  RandomGenerator();

  kiv::math::RndGenMT19937 _gen;
};

} // namespace kiv::vorl
