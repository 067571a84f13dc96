#pragma once

#include <cstdint>

namespace kiv::sys {

// The processor's cycle counter, read directly. Readings taken on different
// processors are not comparable.
class CpuTimer {
public:
  CpuTimer() = default;

  int64_t read_clock() const;
};

} // namespace kiv::sys
