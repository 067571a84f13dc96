#pragma once

#include "kiv/conc/Interlocked.h"

#include <cstdint>

namespace kiv::conc {

// Atomic helpers on a raw word of 2^SZ_LOG2 bytes. Each is a full barrier
// and returns the value the word held before.
template <int SZ_LOG2>
class AtomicMem;

template <>
class AtomicMem<2> {
public:
  static std::int32_t swap(volatile std::int32_t &word, std::int32_t val) {
    return kiv::conc::Interlocked::exchange_int32(word, val);
  }

  // Stores val only when the word equals comparand.
  static std::int32_t cas(volatile std::int32_t &word, std::int32_t val, std::int32_t comparand) {
    return kiv::conc::Interlocked::compare_exchange_int32(word, val, comparand);
  }
};

} // namespace kiv::conc
