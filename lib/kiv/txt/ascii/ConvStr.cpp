#include "kiv/txt/ascii/ConvStr.h"

#include "kiv/math/ExactDigitCmp.h"
#include "kiv/txt/ascii/ConvDigit.h"

#include <cmath>

namespace kiv::txt::ascii {

namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Digits of a number in the text after the leading zeros, skipping the point.
class TextDigitSrc {
public:
  TextDigitSrc(const char *beg, const char *end) : _pos(beg), _end(end) {}
  int next() {
    while (_pos != _end && *_pos == '.') {
      ++_pos;
    }
    if (_pos == _end) {
      return -1;
    }
    return ConvDigit::conv_char_to_digit(*_pos++);
  }

private:
  const char *_pos;
  const char *_end;
};

// The double nearest to x, from r = x up to the rounding errors of the
// multi-precision scan. Only when r lies close to the midpoint between two
// doubles is x itself compared with that midpoint, exactly.
double round_to_dbl(const kiv::math::FloatMultiPrec<4> &r, const detail::NumText &info, int base) {
  using Float = kiv::math::FloatMultiPrec<4>;
  const double approx = r.to_dbl();
  if (r.is_zero()) {
    return approx;
  }
  const auto &mant = r.use_mant();
  const int lead = mant.find_highest_bit_set();
  const int64_t mant_unit = int64_t(Float::Mant::BITS_PER_WORD) * (int64_t(r.get_exp()) - 3);
  const int64_t exp2 = lead + mant_unit;
  if (exp2 >= 1024 || exp2 < -1100) {
    return approx;
  }
  // Exponent of the last bit of a double of this size, and its position in the mantissa.
  const int64_t unit_exp2 = ((exp2 > -1022) ? exp2 : -1022) - 52;
  const int64_t unit_pos = unit_exp2 - mant_unit;
  if (unit_pos <= 0) {
    return approx;
  }
  // The bits below the unit, as a fraction of 2^64; the midpoint is 2^63.
  const uint64_t below = mant.get_val_abs_part(int(unit_pos) - 64);
  const uint64_t half = uint64_t(1) << 63;
  const uint64_t dist = (below > half) ? below - half : half - below;
  // Each of the about 2 n + 80 roundings of the scan is within 2^-84 of the
  // value, that is 2^-31 of a unit; keep a safety factor of 4.
  const uint64_t err_units = uint64_t(2) * uint64_t(info.nbr_digits) + 80;
  const bool near = (err_units >= (uint64_t(1) << 28)) || dist <= (err_units << 35);
  if (!near) {
    return approx;
  }
  const uint64_t units = mant.get_val_abs_part(int(unit_pos));
  // Leading zeros only shift the position.
  const char *first = info.digit_beg;
  int64_t lead_zeros = 0;
  while (first != info.digit_end && (*first == '0' || *first == '.')) {
    if (*first == '0') {
      ++lead_zeros;
    }
    ++first;
  }
  TextDigitSrc src(first, info.digit_end);
  const int64_t pos = info.point_pos - lead_zeros + info.exp;
  const int cmp = kiv::math::ExactDigitCmp::compare(src, base, pos, 2 * units + 1, int(unit_exp2) - 1);
  if (cmp == kiv::math::ExactDigitCmp::Res_UNDECIDED) {
    return approx;
  }
  const bool up = (cmp > 0) || (cmp == 0 && (units & 1) != 0);
  return std::ldexp(double(up ? units + 1 : units), int(unit_exp2));
}

} // namespace

namespace detail {

bool parse_num_text(NumText &info, const char *text, int base) {
  info = NumText();
  if (text == nullptr || base < 2 || base > 36) {
    return false;
  }
  const char *pos = text;
  while (is_space(*pos)) {
    ++pos;
  }
  if (*pos == '+' || *pos == '-') {
    info.neg_flag = (*pos == '-');
    ++pos;
    while (is_space(*pos)) {
      ++pos;
    }
  }
  info.digit_beg = pos;
  int64_t nbr_digits = 0;
  bool point_flag = false;
  for (;; ++pos) {
    if (ConvDigit::is_digit_from_base(*pos, base)) {
      ++nbr_digits;
    } else if (*pos == '.' && !point_flag) {
      point_flag = true;
      info.point_pos = nbr_digits;
    } else {
      break;
    }
  }
  if (nbr_digits == 0) {
    return false;
  }
  info.digit_end = pos;
  info.nbr_digits = nbr_digits;
  if (!point_flag) {
    info.point_pos = nbr_digits;
  }
  if (*pos == 'e' || *pos == 'E') {
    const char *exp_pos = pos + 1;
    bool exp_neg = false;
    if (*exp_pos == '+' || *exp_pos == '-') {
      exp_neg = (*exp_pos == '-');
      ++exp_pos;
    }
    if (!ConvDigit::is_digit_from_base(*exp_pos, base)) {
      return false;
    }
    // Far beyond any meaningful exponent, and far from int64 overflow.
    const int64_t exp_max = int64_t(1) << 60;
    int64_t exp = 0;
    for (; ConvDigit::is_digit_from_base(*exp_pos, base); ++exp_pos) {
      if (exp < exp_max) {
        exp = exp * base + ConvDigit::conv_char_to_digit(*exp_pos);
      }
    }
    info.exp = exp_neg ? -exp : exp;
    pos = exp_pos;
  }
  info.stop = long(pos - text);
  return true;
}

} // namespace detail

bool conv_str_to_int64(int64_t &result, const char *text, int base, long *stop_pos) {
  result = 0;
  if (stop_pos != nullptr) {
    *stop_pos = 0;
  }
  if (text == nullptr || base < 2 || base > 36) {
    return false;
  }
  const char *pos = text;
  while (is_space(*pos)) {
    ++pos;
  }
  bool neg_flag = false;
  if (*pos == '+' || *pos == '-') {
    neg_flag = (*pos == '-');
    ++pos;
  }
  int64_t val = 0;
  bool overflow_flag = false;
  const char *digit_beg = pos;
  for (; ConvDigit::is_digit_from_base(*pos, base); ++pos) {
    if (overflow_flag) {
      continue;
    }
    const int digit = ConvDigit::conv_char_to_digit(*pos);
    // Negative numbers accumulate downward so that the minimum is reachable.
    if (neg_flag) {
      if (val < (INT64_MIN + digit) / base) {
        overflow_flag = true;
        val = INT64_MIN;
      } else {
        val = val * base - digit;
      }
    } else {
      if (val > (INT64_MAX - digit) / base) {
        overflow_flag = true;
        val = INT64_MAX;
      } else {
        val = val * base + digit;
      }
    }
  }
  if (pos == digit_beg) {
    return false;
  }
  result = val;
  if (stop_pos != nullptr) {
    *stop_pos = long(pos - text);
  }
  return !overflow_flag;
}

bool conv_str_to_double(double &result, const char *text, int base, long *stop_pos) {
  detail::NumText info;
  if (!detail::parse_num_text(info, text, base)) {
    result = 0.0;
    if (stop_pos != nullptr) {
      *stop_pos = 0;
    }
    return false;
  }
  kiv::math::FloatMultiPrec<4> val = detail::scan_num_text<4>(info, base);
  if (val.is_negative()) {
    val.neg();
  }
  const double mag = round_to_dbl(val, info, base);
  result = (info.neg_flag && mag != 0.0) ? -mag : mag;
  if (std::isnan(result)) {
    result = 0.0;
    if (stop_pos != nullptr) {
      *stop_pos = 0;
    }
    return false;
  }
  if (stop_pos != nullptr) {
    *stop_pos = info.stop;
  }
  return true;
}

} // namespace kiv::txt::ascii
