#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace kiv::lurn {

// floor(val) as a 32-bit integer, saturated at the type's limits (NaN gives
// 0): bar and sample indices computed from far-off or absurd positions stay
// defined instead of overflowing the conversion.
inline std::int32_t floor_to_int32(double val) {
  const double f = std::floor(val);
  if (!(f == f)) {
    return 0;
  }
  if (f <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (f >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(f);
}

// a + b saturated at the 32-bit limits.
inline std::int32_t add_int32_sat(std::int32_t a, double b) {
  return floor_to_int32(static_cast<double>(a) + std::floor(b));
}

} // namespace kiv::lurn
