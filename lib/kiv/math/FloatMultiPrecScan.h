#pragma once

// Accumulates the digits of a number read from text into a FloatMultiPrec.
// No allocation; one object per thread.

#include "kiv/math/FloatMultiPrec.h"

#include <cstdint>

namespace kiv::math {

template <int N>
class FloatMultiPrecScan {
public:
  using Float = FloatMultiPrec<N>;

  // base: 2 to 36.
  void start(int base);
  // digit: 0 to base - 1, most significant first.
  void add_digit(int digit);
  // The digits read as 0.d1 d2 d3 ... * base^exp.
  Float get_number(int exp) const;
  int get_nbr_digits() const { return _nbr_digits; }

private:
  // Adds the pending digits to the multi-precision value.
  void flush(Float &val) const;

  Float _base_f;
  Float _val;
  int32_t _nbr_digits = 0;
  int32_t _base = 10;
  // Digits not yet in _val, as a small integer, and base^(their count).
  int32_t _chunk = 0;
  int32_t _chunk_scale = 1;
};

} // namespace kiv::math

#include "kiv/math/FloatMultiPrecScan.hpp"
