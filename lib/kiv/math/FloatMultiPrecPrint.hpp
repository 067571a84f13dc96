#pragma once

// Template definitions of FloatMultiPrecPrint; included by FloatMultiPrecPrint.h only.

#include "kiv/math/ExactDigitCmp.h"

#include <bit>
#include <cmath>

namespace kiv::math {

template <int N>
void FloatMultiPrecPrint<N>::set_nbr(double x, int base) {
  _base = (base >= 2 && base <= 36) ? base : 10;
  _val.from_dbl(x); // raises for NaN and infinities
  if (_val.is_negative()) {
    _val.neg();
  }
  _cur_digit = -1;
  _digit_idx = -1;
  _done = false;
  _zero_flag = _val.is_zero();
  if (_zero_flag) {
    _k = 1;
    _prec = 1;
    return;
  }

  const uint64_t bits = std::bit_cast<uint64_t>(x);
  const int biased = int((bits >> 52) & 0x7FF);
  const uint64_t frac = bits & ((uint64_t(1) << 52) - 1);
  if (biased == 0) {
    _val_mant = frac;
    _val_exp2 = -1074;
    _prec = int(std::bit_width(frac));
  } else {
    _val_mant = frac | (uint64_t(1) << 52);
    _val_exp2 = biased - 1075;
    _prec = 53;
  }
  // Midpoints to the neighbours: v +- ulp / 2, ulp = 2^_val_exp2. Below an
  // exact power of two the neighbour is only half as far (except below the
  // smallest normal, where the spacing stays the same); the single-bit
  // subnormal is narrowed the same way.
  _upper_mant = 2 * _val_mant + 1;
  _upper_exp2 = _val_exp2 - 1;
  const bool narrow = (_prec == 1) || (biased > 1 && frac == 0);
  if (narrow) {
    _lower_mant = 4 * _val_mant - 1;
    _lower_exp2 = _val_exp2 - 2;
  } else {
    _lower_mant = 2 * _val_mant - 1;
    _lower_exp2 = _val_exp2 - 1;
  }
  Float half_ulp;
  half_ulp.exp2_int(_val_exp2 - 1);
  _upper = _val + half_ulp;
  if (narrow) {
    half_ulp.scale2_int(-1);
  }
  _lower = _val - half_ulp;

  // k = ceil(log_base(upper)): the smallest k with base^k >= upper. The
  // estimate in double precision can only be off where log_base(upper) is
  // within rounding noise of an integer; there the exact check decides.
  const double lg = (std::log2(double(_upper_mant)) + _upper_exp2) / std::log2(double(_base));
  _k = int(std::ceil(lg));
  if (std::fabs(lg - std::nearbyint(lg)) < 1e-9) {
    _k = int(std::nearbyint(lg));
    for (int guard = 0; guard < 4; ++guard) {
      const int cmp = ExactDigitCmp::compare_int(1, _base, _k - 1, _upper_mant, _upper_exp2);
      if (cmp == ExactDigitCmp::Res_UNDECIDED || cmp < 0) {
        break;
      }
      --_k;
    }
    for (int guard = 0; guard < 4; ++guard) {
      const int cmp = ExactDigitCmp::compare_int(1, _base, _k, _upper_mant, _upper_exp2);
      if (cmp == ExactDigitCmp::Res_UNDECIDED || cmp >= 0) {
        break;
      }
      ++_k;
    }
  }
  if (_scale_base != _base || _scale_k != _k) {
    _scale = ipow(Float(_base), _k);
    _inv_scale = _scale;
    _inv_scale.recip();
    if (_scale_base != _base) {
      _inv_base = Float(_base);
      _inv_base.recip();
    }
    _scale_base = _base;
    _scale_k = _k;
  }
}

template <int N>
void FloatMultiPrecPrint<N>::start() {
  _done = false;
  _digit_idx = -1;
  _nbr_digits = 0;
  _acc_int = 0;
  _acc_int_ok = true;
  if (_zero_flag) {
    _cur_digit = 0;
    _digit_idx = 0;
    _done = true;
    return;
  }
  _rem = _val * _inv_scale;
  _acc.clear();
  _weight = _scale;
  step();
}

template <int N>
void FloatMultiPrecPrint<N>::iterate() {
  if (_digit_idx < 0) {
    return;
  }
  if (_done) {
    _digit_idx = -1;
    _cur_digit = -1;
    return;
  }
  step();
}

template <int N>
bool FloatMultiPrecPrint<N>::is_near(const Float &a, const Float &b, const Float &ref) {
  const Float diff = a - b;
  return diff.is_zero() || diff.compute_log2_int() < ref.compute_log2_int() - 64;
}

template <int N>
void FloatMultiPrecPrint<N>::step() {
  const Float base_f(_base);
  _rem *= base_f;
  int digit = int(_rem.floor().to_dbl());
  if (digit < 0) {
    digit = 0;
  } else if (digit >= _base) {
    digit = _base - 1;
  }
  _weight *= _inv_base;
  _acc *= base_f;
  _acc += Float(digit);
  ++_nbr_digits;
  if (_acc_int_ok && _acc_int <= (UINT64_MAX / 4 - uint64_t(digit)) / uint64_t(_base)) {
    _acc_int = _acc_int * uint64_t(_base) + uint64_t(digit);
  } else {
    _acc_int_ok = false;
  }
  const int exp_low = _k - _nbr_digits; // base exponent of the last digit

  const Float &w = _weight;
  const Float t = _acc * w;
  Float u = t + w;
  u.round_first_mantissa_bits(_prec + 8);

  bool low = (t > _lower);
  bool high = (u < _upper);
  if (_acc_int_ok && is_near(t, _lower, _lower)) {
    const int cmp = ExactDigitCmp::compare_int(_acc_int, _base, exp_low, _lower_mant, _lower_exp2);
    if (cmp != ExactDigitCmp::Res_UNDECIDED) {
      low = (cmp > 0);
    }
  }
  if (_acc_int_ok && is_near(u, _upper, _upper)) {
    const int cmp = ExactDigitCmp::compare_int(_acc_int + 1, _base, exp_low, _upper_mant, _upper_exp2);
    if (cmp != ExactDigitCmp::Res_UNDECIDED) {
      high = (cmp < 0);
    }
  }

  _cur_digit = digit;
  ++_digit_idx;
  if (!low && !high) {
    _rem -= Float(digit);
    return;
  }
  _done = true;
  if (low && high) {
    // The nearer of the two; an exact tie rounds up.
    const Float dist_t = kiv::lang::abs(t - _val);
    const Float dist_u = kiv::lang::abs(u - _val);
    bool keep = (dist_t < dist_u);
    if (_acc_int_ok && is_near(dist_t, dist_u, _val)) {
      // v against the middle (2 A + 1) / 2 * base^exp_low, both doubled.
      const int cmp = ExactDigitCmp::compare_int(2 * _acc_int + 1, _base, exp_low, _val_mant, _val_exp2 + 1);
      if (cmp != ExactDigitCmp::Res_UNDECIDED) {
        keep = (cmp > 0);
      }
    }
    if (!keep) {
      ++_cur_digit;
    }
  } else if (high) {
    ++_cur_digit;
  }
}

} // namespace kiv::math
