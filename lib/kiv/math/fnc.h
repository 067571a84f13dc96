#pragma once

// Integer helpers of the math library.

#include <bit>
#include <cmath>
#include <cstdint>

namespace kiv::math {

// Index of the highest set bit, that is floor(log2(x)); -1 for 0.
constexpr int get_prev_pow2(uint32_t x) {
  return int(std::bit_width(x)) - 1;
}

constexpr int get_prev_pow2(uint64_t x) {
  return int(std::bit_width(x)) - 1;
}

// a / b rounded toward minus infinity; b must be positive.
template <class T>
constexpr T div_int_floor(T a, T b) {
  T q = a / b;
  if (a % b < 0) {
    --q;
  }
  return q;
}

// x^n for n >= 0, by squaring. Works for any type with a constructor from 1
// and operator*= (the multi-precision numbers use it too).
template <class T>
constexpr T ipowp(T x, int n) {
  T result(1);
  unsigned int e = (n > 0) ? unsigned(n) : 0u;
  while (e != 0) {
    if ((e & 1u) != 0) {
      result *= x;
    }
    e >>= 1;
    if (e != 0) {
      x *= x;
    }
  }
  return result;
}

// floor(x + 0.5): halves go up. The result must fit an int.
inline int round_int(double x) {
  return static_cast<int>(std::floor(x + 0.5));
}

struct Approx {
  // Nearest integer with halves going up, without a floor: 2x + 0.5 rounded
  // in the current (to-nearest, ties-to-even) mode, then halved by an
  // arithmetic shift. |x| must stay below 2^30.
  static int round_int(double x) {
    return static_cast<int>(std::lrint(x + x + 0.5)) >> 1;
  }
};

} // namespace kiv::math
