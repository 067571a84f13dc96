#pragma once

// Template definitions of FloatMultiPrec; included by FloatMultiPrec.h only.

#include <bit>
#include <climits>
#include <stdexcept>
#include <utility>

namespace kiv::math {

namespace detail {

inline int32_t clamp_exp(int64_t val) {
  if (val > INT32_MAX) {
    return INT32_MAX;
  }
  if (val < INT32_MIN) {
    return INT32_MIN;
  }
  return int32_t(val);
}

} // namespace detail

template <int N>
FloatMultiPrec<N>::FloatMultiPrec(int val) {
  _mant.set(int64_t(val));
  _exp = N - 1;
  normalise_mant();
}

template <int N>
void FloatMultiPrec<N>::from_dbl(double val) {
  const uint64_t bits = std::bit_cast<uint64_t>(val);
  const bool neg_flag = (bits >> 63) != 0;
  const int biased = int((bits >> 52) & 0x7FF);
  uint64_t frac = bits & ((uint64_t(1) << 52) - 1);
  if (biased == 0x7FF) {
    throw std::runtime_error("kiv::math::FloatMultiPrec::from_dbl(): provided data is NaN");
  }
  clear();
  _mant.set_sign(neg_flag);
  if (biased == 0 && frac == 0) {
    return;
  }
  int lead = 52;
  int exp2 = biased - 1023;
  if (biased == 0) {
    lead = int(std::bit_width(frac)) - 1;
    exp2 = lead - 1074;
  } else {
    frac |= uint64_t(1) << 52;
  }
  const int exp_words = div_int_floor(exp2, Mant::BITS_PER_WORD);
  const int target = Mant::BITS_PER_WORD * (N - 1) + (exp2 - Mant::BITS_PER_WORD * exp_words);
  _mant.set_val(frac, target - lead);
  _exp = exp_words;
}

template <int N>
double FloatMultiPrec<N>::to_dbl() const {
  if (is_zero()) {
    return 0.0;
  }
  const int lead = _mant.find_highest_bit_set();
  int64_t exp2 = lead + int64_t(Mant::BITS_PER_WORD) * (int64_t(_exp) - (N - 1));
  const uint64_t sign_bit = is_negative() ? (uint64_t(1) << 63) : 0;
  const uint64_t inf_bits = sign_bit | (uint64_t(0x7FF) << 52);
  if (exp2 >= 1024) {
    return std::bit_cast<double>(inf_bits);
  }
  // The leading bit and the 53 below it.
  uint64_t m54 = _mant.get_val_abs_part(lead - 53) & ((uint64_t(1) << 54) - 1);
  uint64_t bits = 0;
  if (exp2 + 1023 >= 1) {
    uint64_t m = (m54 + 1) >> 1;
    if (m == (uint64_t(1) << 53)) {
      m >>= 1;
      ++exp2;
      if (exp2 >= 1024) {
        return std::bit_cast<double>(inf_bits);
      }
    }
    bits = (uint64_t(exp2 + 1023) << 52) | (m & ((uint64_t(1) << 52) - 1));
  } else {
    const int64_t shift = 1 - (exp2 + 1023);
    if (shift >= 54) {
      return 0.0;
    }
    // A carry into bit 52 lands in the exponent field: the smallest normal.
    bits = ((m54 >> shift) + 1) >> 1;
  }
  return std::bit_cast<double>(sign_bit | bits);
}

template <int N>
void FloatMultiPrec<N>::clear() {
  _mant.clear();
  _exp = 0;
}

template <int N>
void FloatMultiPrec<N>::fix_result() {
  if (_mant.is_null()) {
    _exp = 0;
  } else if (_exp < EXP_MIN) {
    _mant.clear_and_keep_sign();
    _exp = 0;
  }
}

template <int N>
void FloatMultiPrec<N>::normalise_mant() {
  const uint32_t top = _mant.get_word(N - 1);
  if (top != 0 && top <= Mant::WORD_MASK && _mant.is_headroom_empty()) {
    fix_result(); // already in normal form
    return;
  }
  if (!_mant.is_headroom_empty()) {
    _mant.propagate_carry();
  }
  if ((_mant.get_word(N - 1) >> Mant::BITS_PER_WORD) != 0) {
    _mant.shift_right(Mant::BITS_PER_WORD, true);
    _exp = detail::clamp_exp(int64_t(_exp) + 1);
  }
  const int size = _mant.find_size_words();
  if (size == 0) {
    _exp = 0;
    return;
  }
  if (size < N) {
    _mant.shift_left_words_nocheck(N - size);
    _exp = detail::clamp_exp(int64_t(_exp) - (N - size));
  }
  fix_result();
}

template <int N>
void FloatMultiPrec<N>::add_signed(const FloatMultiPrec &other, bool neg_flag) {
  if (other.is_zero()) {
    return;
  }
  if (is_zero()) {
    *this = other;
    if (neg_flag) {
      neg();
    }
    return;
  }
  FloatMultiPrec small = other;
  if (neg_flag) {
    small.neg();
  }
  if (small._exp > _exp) {
    std::swap(small, *this);
  }
  const int64_t diff = int64_t(_exp) - small._exp;
  if (diff >= N) {
    return;
  }
  Mant aligned = small._mant;
  aligned.shift_right(int(diff) * Mant::BITS_PER_WORD, true);
  if (_mant.is_negative() == aligned.is_negative()) {
    _mant.add_mag(aligned);
  } else {
    const int cmp = _mant.comp_magnitude(aligned);
    if (cmp == 0) {
      clear();
      return;
    }
    if (cmp > 0) {
      _mant.sub_mag(aligned);
    } else {
      _mant.sub_mag_inv(aligned);
      _mant.set_sign(aligned.is_negative());
    }
  }
  normalise_mant();
}

template <int N>
FloatMultiPrec<N> &FloatMultiPrec<N>::operator+=(const FloatMultiPrec &other) {
  add_signed(other, false);
  return *this;
}

template <int N>
FloatMultiPrec<N> &FloatMultiPrec<N>::operator-=(const FloatMultiPrec &other) {
  add_signed(other, true);
  return *this;
}

template <int N>
FloatMultiPrec<N> &FloatMultiPrec<N>::operator*=(const FloatMultiPrec &other) {
  const bool neg_flag = (is_negative() != other.is_negative());
  if (is_zero() || other.is_zero()) {
    clear();
    _mant.set_sign(neg_flag);
    return *this;
  }
  const int low = _mant.mul_high(_mant, other._mant);
  _exp = detail::clamp_exp(int64_t(_exp) + other._exp - (N - 1) + low);
  normalise_mant();
  return *this;
}

template <int N>
FloatMultiPrec<N> &FloatMultiPrec<N>::operator/=(const FloatMultiPrec &other) {
  FloatMultiPrec inv = other;
  inv.recip();
  return *this *= inv;
}

template <int N>
void FloatMultiPrec<N>::recip() {
  if (is_zero()) {
    throw std::runtime_error("kiv::math::FloatMultiPrec::recip(): division by zero");
  }
  // this = top * 2^scale with top the 64 leading bits; start from 1 / top in double precision.
  const int lead = _mant.find_highest_bit_set();
  const double top = double(_mant.get_val_abs_part(lead - 63));
  const int64_t scale = int64_t(lead) - 63 + int64_t(Mant::BITS_PER_WORD) * (int64_t(_exp) - (N - 1));
  FloatMultiPrec x(1.0 / top);
  x.scale2_int(int(-scale < INT_MIN ? INT_MIN : (-scale > INT_MAX ? INT_MAX : -scale)));
  if (is_negative()) {
    x.neg();
  }
  const FloatMultiPrec two(2);
  for (int step = 0; step < 2; ++step) {
    FloatMultiPrec t = *this * x;
    x *= two - t;
  }
  *this = x;
}

template <int N>
bool FloatMultiPrec<N>::comp_lt(const FloatMultiPrec &other) const {
  const int sa = is_zero() ? 0 : (is_negative() ? -1 : 1);
  const int sb = other.is_zero() ? 0 : (other.is_negative() ? -1 : 1);
  if (sa != sb) {
    return sa < sb;
  }
  if (sa == 0) {
    return false;
  }
  int cmp = 0;
  if (_exp != other._exp) {
    cmp = (_exp < other._exp) ? -1 : 1;
  } else {
    cmp = _mant.comp_magnitude(other._mant);
  }
  return (sa > 0) ? (cmp < 0) : (cmp > 0);
}

template <int N>
bool FloatMultiPrec<N>::comp_eq(const FloatMultiPrec &other) const {
  if (is_zero() || other.is_zero()) {
    return is_zero() && other.is_zero();
  }
  return _exp == other._exp && _mant.comp_eq(other._mant);
}

template <int N>
void FloatMultiPrec<N>::exp2_int(int n) {
  const int exp_words = div_int_floor(n, Mant::BITS_PER_WORD);
  _mant.clear();
  _mant.set_val(1, Mant::BITS_PER_WORD * (N - 1) + int(n - int64_t(Mant::BITS_PER_WORD) * exp_words));
  _exp = exp_words;
  fix_result();
}

template <int N>
void FloatMultiPrec<N>::scale2_int(int n) {
  if (is_zero() || n == 0) {
    return;
  }
  const int exp_words = div_int_floor(n, Mant::BITS_PER_WORD);
  const int rest = int(n - int64_t(Mant::BITS_PER_WORD) * exp_words);
  int64_t exp = int64_t(_exp) + exp_words;
  if (rest != 0) {
    if (_mant.find_highest_bit_set() + rest >= Mant::NBR_BITS) {
      _mant.shift_right(Mant::BITS_PER_WORD - rest, true);
      ++exp;
    } else {
      _mant.shift_left(rest);
    }
  }
  _exp = detail::clamp_exp(exp);
  normalise_mant();
}

template <int N>
int FloatMultiPrec<N>::compute_log2_int() const {
  if (is_zero()) {
    return INT_MIN;
  }
  const int64_t val =
    _mant.find_highest_bit_set() + int64_t(Mant::BITS_PER_WORD) * (int64_t(_exp) - (N - 1));
  return int(val > INT_MAX ? INT_MAX : (val < INT_MIN ? INT_MIN : val));
}

template <int N>
FloatMultiPrec<N> FloatMultiPrec<N>::log2() const {
  if (is_zero()) {
    throw std::runtime_error("kiv::math::FloatMultiPrec::log2(): value is 0");
  }
  const int int_part = compute_log2_int();
  FloatMultiPrec y = kiv::lang::abs(*this);
  y.scale2_int(-int_part);
  // y in [1, 2): each squaring that reaches 2 gives a 1 bit of the fraction.
  Mant frac;
  const FloatMultiPrec two(2);
  for (int bit = Mant::NBR_BITS - 1; bit >= 0; --bit) {
    y *= y;
    if (!y.comp_lt(two)) {
      y.scale2_int(-1);
      frac.set_bit(bit);
    }
  }
  FloatMultiPrec result;
  result._mant = frac;
  result._exp = -1; // the fraction bits count in units of 2^-NBR_BITS
  result.normalise_mant();
  result += FloatMultiPrec(int_part);
  return result;
}

template <int N>
FloatMultiPrec<N> FloatMultiPrec<N>::floor() const {
  if (is_zero()) {
    return FloatMultiPrec();
  }
  if (compute_log2_int() < 0) {
    return FloatMultiPrec(is_negative() ? -1 : 0);
  }
  // Bit index of the unit inside the mantissa.
  const int64_t unit_pos = -int64_t(Mant::BITS_PER_WORD) * (int64_t(_exp) - (N - 1));
  if (unit_pos <= 0) {
    return *this;
  }
  FloatMultiPrec result = *this;
  Mant frac = result._mant;
  frac.clr_bits(int(unit_pos), Mant::NBR_BITS);
  const bool has_frac = !frac.is_null();
  result._mant.clr_bits(0, int(unit_pos));
  if (has_frac && is_negative()) {
    result -= FloatMultiPrec(1);
  }
  return result;
}

template <int N>
FloatMultiPrec<N> FloatMultiPrec<N>::ceil() const {
  FloatMultiPrec tmp = *this;
  tmp.neg();
  FloatMultiPrec result = tmp.floor();
  result.neg();
  return result;
}

template <int N>
void FloatMultiPrec<N>::round_first_mantissa_bits(int nbr_bits) {
  _mant.round_to(nbr_bits);
  normalise_mant();
}

template <int N>
FloatMultiPrec<N> ipow(const FloatMultiPrec<N> &x, int n) {
  if (n >= 0) {
    return ipowp(x, n);
  }
  // -n without overflow for the most negative int.
  const unsigned int mag = 0u - unsigned(n);
  FloatMultiPrec<N> result(1);
  FloatMultiPrec<N> base = x;
  for (unsigned int e = mag; e != 0;) {
    if ((e & 1u) != 0) {
      result *= base;
    }
    e >>= 1;
    if (e != 0) {
      base *= base;
    }
  }
  result.recip();
  return result;
}

} // namespace kiv::math
