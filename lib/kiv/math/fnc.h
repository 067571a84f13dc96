#pragma once

// Integer helpers of the math library.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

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

  // ceil(x) without a floor: -0.5 - 2x rounded in the current (to-nearest,
  // ties-to-even) mode, halved by an arithmetic shift and negated. |x| must
  // stay below 2^30.
  static int ceil_int(double x) {
    return -(static_cast<int>(std::lrint(-0.5 - x - x)) >> 1);
  }

  // 2^x within 0.5 %, continuous: the fraction f of x (integer part e its
  // floor) goes through 1 + f (2/3 + f/3), and e is added to the float's
  // exponent. Below 2^-126 it gives 0, above 2^127 the largest float.
  static float exp2(float x) {
    if (!(x > -126.0f)) {
      return 0.0f;
    }
    if (x >= 128.0f) {
      return std::numeric_limits<float>::max();
    }
    const float e = std::floor(x);
    const float f = x - e;
    const float m = 1.0f + f * (2.0f / 3.0f + f * (1.0f / 3.0f));
    if (m >= 2.0f && e >= 127.0f) {
      return std::numeric_limits<float>::max();
    }
    const auto bits = std::bit_cast<uint32_t>(m) + (static_cast<uint32_t>(static_cast<int32_t>(e)) << 23);
    return std::bit_cast<float>(bits);
  }
};

} // namespace kiv::math
