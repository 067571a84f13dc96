#pragma once

// Software binary floating-point number over an IntMultiPrec<N> mantissa:
// value = mantissa * 2^(28 * (exponent - (N - 1))), the exponent counted in
// 28-bit words. In normal form the top mantissa word is non-zero, so a
// FloatMultiPrec<4> carries 85 to 112 significant bits. Zero is the all-zero
// mantissa with exponent 0 (either sign). Used wherever a double conversion
// must not lose precision; fixed size, no allocation, any thread.
//
// Arithmetic rounds half up in magnitude. Exponents below EXP_MIN words give
// zero; there is no overflow handling beyond the 32-bit exponent.

#include "kiv/lang/fnc.h"
#include "kiv/math/IntMultiPrec.h"
#include "kiv/math/fnc.h"

#include <cstdint>

namespace kiv::math {

template <int N>
class FloatMultiPrec {
public:
  using Mant = IntMultiPrec<N>;

  static constexpr int32_t EXP_MIN = -76695843;

  FloatMultiPrec() = default;
  explicit FloatMultiPrec(int val);
  // Exact. Raises "kiv::math::FloatMultiPrec::from_dbl(): provided data is NaN"
  // for NaN and the infinities.
  explicit FloatMultiPrec(double val) { from_dbl(val); }

  void from_dbl(double val);
  // Rounded to nearest, ties away from zero; zero and results below the
  // subnormal range give +0.0, results of 2^1024 and more an infinity.
  double to_dbl() const;

  void neg() { _mant.neg(); }
  void clear();
  // Applies the underflow rule.
  void fix_result();

  bool is_zero() const { return _mant.is_null(); }
  bool is_negative() const { return _mant.is_negative(); }
  const Mant &use_mant() const { return _mant; }
  int32_t get_exp() const { return _exp; }

  FloatMultiPrec &operator+=(const FloatMultiPrec &other);
  FloatMultiPrec &operator-=(const FloatMultiPrec &other);
  FloatMultiPrec &operator*=(const FloatMultiPrec &other);
  // Multiplies by the reciprocal of other.
  FloatMultiPrec &operator/=(const FloatMultiPrec &other);
  // This = 1 / this. Raises "kiv::math::FloatMultiPrec::recip(): division by zero" for 0.
  void recip();

  bool comp_lt(const FloatMultiPrec &other) const;
  bool comp_eq(const FloatMultiPrec &other) const;

  // This = 2^n.
  void exp2_int(int n);
  // This *= 2^n; exact while the mantissa has room for the shifted bits.
  void scale2_int(int n);
  // floor(log2(|this|)); the smallest int for zero.
  int compute_log2_int() const;
  // log2(|this|). Raises "kiv::math::FloatMultiPrec::log2(): value is 0" for 0.
  FloatMultiPrec log2() const;
  FloatMultiPrec floor() const;
  FloatMultiPrec ceil() const;
  // Keeps the nbr_bits most significant bits, rounding half up.
  void round_first_mantissa_bits(int nbr_bits);

private:
  void add_signed(const FloatMultiPrec &other, bool neg_flag);
  // Restores normal form after an operation whose top word may be 0 or may use its carry room.
  void normalise_mant();

  Mant _mant;
  int32_t _exp = 0;
};

template <int N>
FloatMultiPrec<N> operator+(FloatMultiPrec<N> a, const FloatMultiPrec<N> &b) { return a += b; }
template <int N>
FloatMultiPrec<N> operator-(FloatMultiPrec<N> a, const FloatMultiPrec<N> &b) { return a -= b; }
template <int N>
FloatMultiPrec<N> operator*(FloatMultiPrec<N> a, const FloatMultiPrec<N> &b) { return a *= b; }
template <int N>
FloatMultiPrec<N> operator/(FloatMultiPrec<N> a, const FloatMultiPrec<N> &b) { return a /= b; }
template <int N>
bool operator==(const FloatMultiPrec<N> &a, const FloatMultiPrec<N> &b) { return a.comp_eq(b); }
template <int N>
bool operator<(const FloatMultiPrec<N> &a, const FloatMultiPrec<N> &b) { return a.comp_lt(b); }
template <int N>
bool operator>(const FloatMultiPrec<N> &a, const FloatMultiPrec<N> &b) { return b.comp_lt(a); }

// x^n for any n; a negative power is the reciprocal of the positive one.
template <int N>
FloatMultiPrec<N> ipow(const FloatMultiPrec<N> &x, int n);

} // namespace kiv::math

namespace kiv::lang {

template <int N>
kiv::math::FloatMultiPrec<N> abs(const kiv::math::FloatMultiPrec<N> &x) {
  kiv::math::FloatMultiPrec<N> result = x;
  if (result.is_negative()) {
    result.neg();
  }
  return result;
}

} // namespace kiv::lang

#include "kiv/math/FloatMultiPrec.hpp"
