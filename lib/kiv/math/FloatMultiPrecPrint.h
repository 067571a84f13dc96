#pragma once

// Shortest digit generation for one double (free-format digits of Steele and
// White in FloatMultiPrec arithmetic): the digits, most significant first,
// of the shortest string in the given base that lies strictly between the
// midpoints to the neighbouring doubles, so that reading it back gives the
// same double under any tie rule. Decisions that fall too close to a
// boundary for the multi-precision arithmetic are settled exactly
// (ExactDigitCmp). No allocation; one object per thread.
//
// Use: set_nbr, start, then get_digit while is_rem_elt, iterate between.

#include "kiv/math/FloatMultiPrec.h"

#include <cstdint>

namespace kiv::math {

template <int N>
class FloatMultiPrecPrint {
public:
  using Float = FloatMultiPrec<N>;

  // Prepares the digits of |x| in base (2 to 36). Raises
  // "kiv::math::FloatMultiPrec::from_dbl(): provided data is NaN" for NaN and
  // infinities. Zero has the single digit 0.
  void set_nbr(double x, int base = 10);
  // Computes the first digit.
  void start();
  // Moves to the next digit; after the last one is_rem_elt turns false.
  void iterate();
  int get_digit() const { return _cur_digit; }
  // Base exponent of the first digit (its weight is base^get_exp()).
  int get_exp() const { return _k - 1; }
  bool is_rem_elt() const { return _digit_idx >= 0; }

private:
  void step();
  // Near: a and b differ by less than 2^-64 of ref, too close for the rounding errors.
  static bool is_near(const Float &a, const Float &b, const Float &ref);

  Float _val;
  Float _lower;
  Float _upper;
  Float _rem;
  Float _scale;
  Float _acc;
  Float _weight;   // of the current digit: S / base^(digits so far)
  Float _inv_base;  // 1 / base
  Float _inv_scale; // 1 / S
  // base and k that _scale, _inv_scale and _inv_base belong to (a second
  // number of the same size reuses them).
  int32_t _scale_base = 0;
  int32_t _scale_k = 0;
  int32_t _prec = 53;
  int32_t _base = 10;
  int32_t _k = 1;
  int32_t _cur_digit = -1;
  int32_t _digit_idx = -1;
  bool _done = true;

  // The same values as integers times powers of 2, for the exact checks.
  bool _zero_flag = true;
  uint64_t _val_mant = 0; // v = _val_mant * 2^_val_exp2
  int32_t _val_exp2 = 0;
  uint64_t _lower_mant = 0;
  int32_t _lower_exp2 = 0;
  uint64_t _upper_mant = 0;
  int32_t _upper_exp2 = 0;
  uint64_t _acc_int = 0; // digits so far as an integer (valid while _acc_int_ok)
  bool _acc_int_ok = true;
  int32_t _nbr_digits = 0;
};

} // namespace kiv::math

#include "kiv/math/FloatMultiPrecPrint.hpp"
