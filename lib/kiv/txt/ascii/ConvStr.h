#pragma once

// Text to number conversions over ASCII text. Each returns true on success
// and, when stop_pos is given, stores the index after the last character
// used (0 on failure). Bases 2 to 36. No allocation; any thread.
//
// Number syntax of the floating-point forms: white space, an optional sign,
// white space again, digits of the base with at most one "." (at least one
// digit), then optionally "E" or "e" and a signed exponent in the same base
// (only where "e" is no digit of the base).

#include "kiv/math/FloatMultiPrec.h"
#include "kiv/math/FloatMultiPrecScan.h"

#include <cstdint>

namespace kiv::txt::ascii {

// Overflow clamps the result to the 64-bit minimum or maximum and fails;
// the digits are consumed all the same.
bool conv_str_to_int64(int64_t &result, const char *text, int base, long *stop_pos = nullptr);

// Correctly rounded (to nearest, ties to even); values beyond the double
// range give an infinity and succeed, values below it +0.0.
bool conv_str_to_double(double &result, const char *text, int base, long *stop_pos = nullptr);

template <int N>
bool conv_str_to_floatmultiprec(kiv::math::FloatMultiPrec<N> &result, const char *text, int base,
                                long *stop_pos = nullptr);

namespace detail {

// Where the parts of a number lie in the text.
struct NumText {
  const char *digit_beg = nullptr; // first digit or "."
  const char *digit_end = nullptr; // after the last digit or "."
  int64_t point_pos = 0;           // digits before the point
  int64_t exp = 0;                 // the exponent after "E", clamped
  int64_t nbr_digits = 0;
  bool neg_flag = false;
  long stop = 0;
};

// False when the text holds no number.
bool parse_num_text(NumText &info, const char *text, int base);

} // namespace detail

namespace detail {

// The parsed number as a FloatMultiPrec.
template <int N>
kiv::math::FloatMultiPrec<N> scan_num_text(const NumText &info, int base) {
  kiv::math::FloatMultiPrecScan<N> scan;
  scan.start(base);
  for (const char *pos = info.digit_beg; pos != info.digit_end; ++pos) {
    const char c = *pos;
    if (c != '.') {
      scan.add_digit((c <= '9') ? c - '0' : ((c >= 'a') ? c - 'a' + 10 : c - 'A' + 10));
    }
  }
  int64_t exp = info.point_pos + info.exp; // both are clamped far inside int64
  if (exp > INT32_MAX) {
    exp = INT32_MAX;
  } else if (exp < INT32_MIN) {
    exp = INT32_MIN;
  }
  kiv::math::FloatMultiPrec<N> result = scan.get_number(int(exp));
  if (info.neg_flag) {
    result.neg();
  }
  return result;
}

} // namespace detail

template <int N>
bool conv_str_to_floatmultiprec(kiv::math::FloatMultiPrec<N> &result, const char *text, int base,
                                long *stop_pos) {
  detail::NumText info;
  if (!detail::parse_num_text(info, text, base)) {
    result.clear();
    if (stop_pos != nullptr) {
      *stop_pos = 0;
    }
    return false;
  }
  result = detail::scan_num_text<N>(info, base);
  if (stop_pos != nullptr) {
    *stop_pos = info.stop;
  }
  return true;
}

} // namespace kiv::txt::ascii
