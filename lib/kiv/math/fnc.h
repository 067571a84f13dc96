#pragma once

// Integer helpers of the math library.

#include <bit>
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

} // namespace kiv::math
