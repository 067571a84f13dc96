#pragma once

// Template definitions of FloatMultiPrecScan; included by FloatMultiPrecScan.h only.

#include <climits>

namespace kiv::math {

template <int N>
void FloatMultiPrecScan<N>::start(int base) {
  _base = base;
  _base_f = Float(base);
  _val.clear();
  _nbr_digits = 0;
  _chunk = 0;
  _chunk_scale = 1;
}

template <int N>
void FloatMultiPrecScan<N>::add_digit(int digit) {
  // Digits gather in a plain integer while it has room: one multi-precision
  // step per chunk instead of one per digit, and exact all the same.
  if (_chunk_scale > (INT32_MAX - (_base - 1)) / _base) {
    flush(_val);
    _chunk = 0;
    _chunk_scale = 1;
  }
  _chunk = _chunk * _base + digit;
  _chunk_scale *= _base;
  if (_nbr_digits < INT32_MAX) {
    ++_nbr_digits;
  }
}

template <int N>
void FloatMultiPrecScan<N>::flush(Float &val) const {
  if (_chunk_scale == 1) {
    return;
  }
  if (!val.is_zero()) {
    val *= Float(_chunk_scale);
  }
  val += Float(_chunk);
}

template <int N>
FloatMultiPrec<N> FloatMultiPrecScan<N>::get_number(int exp) const {
  Float val = _val;
  flush(val);
  if (val.is_zero()) {
    return val;
  }
  const int64_t scale = int64_t(exp) - _nbr_digits;
  const int scale_c = int(scale < INT_MIN ? INT_MIN : (scale > INT_MAX ? INT_MAX : scale));
  if (scale_c != 0) {
    val *= ipow(_base_f, scale_c);
  }
  return val;
}

} // namespace kiv::math
