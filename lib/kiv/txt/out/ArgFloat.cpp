#include "kiv/txt/out/ArgFloat.h"

#include "kiv/lang/fnc.h"
#include "kiv/math/fnc.h"
#include "kiv/txt/out/DevInterface.h"
#include "kiv/txt/out/FmtInfo.h"

#include <climits>
#include <cmath>

namespace kiv::txt::out {

namespace {

using Float = kiv::math::FloatMultiPrec<4>;

int clamp_int(std::int64_t val) {
  return int(val < INT_MIN ? INT_MIN : (val > INT_MAX ? INT_MAX : val));
}

// Number of digits of val (>= 0) in base; 0 has one.
int count_digits(std::int64_t val, int base) {
  int nbr = 1;
  while (val >= base) {
    val /= base;
    ++nbr;
  }
  return nbr;
}

} // namespace

ArgFloat::ArgFloat(DevInterface &out, const FmtInfo &fmt) : ArgNumBase(out, fmt) {}

void ArgFloat::print(long double value) {
  const FmtInfo &fmt = use_fmt();
  const double x = double(value);
  _base = fmt.get_base();
  if (_base < 2 || _base > 36) {
    _base = 10;
  }
  _sign = kiv::lang::sgn(x); // a negative zero counts as zero
  _sign_len = (fmt.get_sign_mode() != FmtInfo::SignMode_NEG_ONLY || x < 0) ? 1 : 0;
  _sign_char = (x < 0) ? '-' : ((fmt.get_sign_mode() == FmtInfo::SignMode_PLUS) ? '+' : ' ');
  _zero_flag = (x == 0.0);
  _nbr_digits = 0;
  _first_digit_pos = 0;

  const double mag = std::fabs(x);
  int exp = 0;
  if (!_zero_flag) {
    _gen.set_nbr(mag, _base); // raises for NaN and infinities
    _gen.start();
    exp = _gen.get_exp();
  }
  bool ok = format_all(exp);
  if (ok && !_zero_flag) {
    int first_pos = exp;
    if (!fmt.is_truncated()) {
      first_pos = round_value(mag, exp);
      // A carry into a new leading digit: lay out once more, without rounding again.
      if (first_pos != exp) {
        ok = format_all(first_pos);
      }
    }
    _first_digit_pos = first_pos;
    collect_digits();
  }
  if (!ok) {
    set_displayable(false);
    print_not_displayable_value();
    return;
  }
  if (!fmt.has_zero_trail()) {
    cut_trailing_zeros();
  }
  _point = (_nbr_decimals > 0) ? 1 : 0;

  format_filler();
  print_filler_and_sign(compute_grouped_len(_nbr_int_digits));
  print_grouped_digits(long(_exp_shown) + _nbr_int_digits - 1, _nbr_int_digits);
  if (_point != 0) {
    use_output().print_char('.');
    print_digit_sequence(long(_exp_shown) - 1, _nbr_decimals);
  }
  if (_exp_form_flag) {
    print_exponent();
  }
  print_filler_after();
}

bool ArgFloat::format_all(int exp) {
  find_display_format(exp);
  format_exponent(exp);
  return format_mantissa_integer_part(exp);
}

void ArgFloat::find_display_format(int exp) {
  const FmtInfo &fmt = use_fmt();
  switch (fmt.get_float_mode()) {
  case FmtInfo::FloatMode_FIXED:
    _exp_form_flag = false;
    break;
  case FmtInfo::FloatMode_EXP:
    _exp_form_flag = true;
    break;
  default:
    _exp_form_flag = (exp >= 10 || std::int64_t(exp) < -std::int64_t(fmt.get_nbr_decimals()));
    break;
  }
}

void ArgFloat::format_exponent(int exp) {
  const FmtInfo &fmt = use_fmt();
  _exp_shown = 0;
  _exp_sign_len = 0;
  _nbr_exp_digits = 0;
  if (!_exp_form_flag) {
    return;
  }
  // A group size of 3 gives engineering notation.
  const int group = (fmt.get_group_size() > 1) ? fmt.get_group_size() : 1;
  _exp_shown = group * kiv::math::div_int_floor(exp, group);
  _exp_sign_len = (_exp_shown < 0 || fmt.get_sign_mode() != FmtInfo::SignMode_NEG_ONLY) ? 1 : 0;
  _exp_sign_char = (_exp_shown < 0) ? '-' : '+';
  _nbr_exp_digits = kiv::lang::max(fmt.get_exp_size(), count_digits(kiv::lang::abs(std::int64_t(_exp_shown)), _base));
  _exp_letter = (fmt.get_case_mode() == FmtInfo::CaseMode_UPPER) ? 'E' : 'e';
}

bool ArgFloat::format_mantissa_integer_part(int exp) {
  const FmtInfo &fmt = use_fmt();
  if (_exp_form_flag) {
    _nbr_int_digits = exp - _exp_shown + 1;
  } else {
    _nbr_int_digits = (exp < 0) ? 1 : exp + 1;
  }
  _point = (fmt.get_nbr_decimals() > 0) ? 1 : 0;
  std::int64_t chars = compute_grouped_len(_nbr_int_digits) + _sign_len;
  if (_exp_form_flag) {
    chars += _exp_sign_len + _nbr_exp_digits + 1;
  }
  if (chars > fmt.get_max_len()) {
    return false;
  }
  // Decimals shrink so that the whole fits the field (the point takes one).
  const std::int64_t room = std::int64_t(fmt.get_max_len()) - chars - 1;
  _nbr_decimals = fmt.get_nbr_decimals();
  if (_nbr_decimals > room) {
    _nbr_decimals = std::int32_t(kiv::lang::max(room, std::int64_t(0)));
  }
  return true;
}

int ArgFloat::round_value(double mag, int exp) {
  const Float base_f(_base);
  Float half(0.5);
  half *= kiv::math::ipow(base_f, clamp_int(std::int64_t(_exp_shown) - _nbr_decimals));
  const double rounded = (Float(mag) + half).to_dbl();
  if (rounded == mag) {
    return exp; // the generator already stands on this value
  }
  if (!std::isinf(rounded)) {
    _gen.set_nbr(rounded, _base);
    _gen.start();
    return _gen.get_exp();
  }
  // Within half a shown unit of the largest double: the rounded value has no
  // double of its own. Round the mantissa scaled by base^-E instead; the shown
  // digits are the same, and printing a finite value never fails.
  Float scaled = Float(mag) * kiv::math::ipow(base_f, -_exp_shown);
  Float half_scaled(0.5);
  half_scaled *= kiv::math::ipow(base_f, clamp_int(-std::int64_t(_nbr_decimals)));
  scaled += half_scaled;
  _gen.set_nbr(scaled.to_dbl(), _base);
  _gen.start();
  return _gen.get_exp() + _exp_shown;
}

void ArgFloat::collect_digits() {
  // Digits below the last shown one are never read: the generator never
  // changes a digit once given, so it may stop there.
  std::int64_t limit = std::int64_t(_first_digit_pos) - (std::int64_t(_exp_shown) - _nbr_decimals) + 1;
  kiv::lang::min_in_place(limit, std::int64_t(MAX_NBR_DIGITS));
  _nbr_digits = 0;
  while (_gen.is_rem_elt() && _nbr_digits < limit) {
    _digit_arr[_nbr_digits++] = static_cast<unsigned char>(_gen.get_digit());
    _gen.iterate();
  }
}

void ArgFloat::cut_trailing_zeros() {
  if (_zero_flag) {
    _nbr_decimals = 0;
    return;
  }
  // The last non-zero digit among the shown ones (the rounded value has more
  // digits below them); every digit outside the array is 0.
  const std::int64_t lowest_shown = std::int64_t(_exp_shown) - _nbr_decimals;
  std::int64_t last_pos = INT64_MAX;
  for (int idx = 0; idx < _nbr_digits; ++idx) {
    const std::int64_t pos = std::int64_t(_first_digit_pos) - idx;
    if (pos >= lowest_shown && _digit_arr[idx] != 0) {
      last_pos = pos;
    }
  }
  const std::int64_t needed = (last_pos == INT64_MAX) ? 0 : std::int64_t(_exp_shown) - last_pos;
  if (needed < _nbr_decimals) {
    _nbr_decimals = std::int32_t(kiv::lang::max(needed, std::int64_t(0)));
  }
}

int ArgFloat::get_digit_at(long pos) const {
  const std::int64_t idx = std::int64_t(_first_digit_pos) - pos;
  return (idx >= 0 && idx < _nbr_digits) ? _digit_arr[idx] : 0;
}

char ArgFloat::conv_digit(int digit) const {
  if (digit < 10) {
    return char('0' + digit);
  }
  const char alpha = (use_fmt().get_case_mode() == FmtInfo::CaseMode_LOWER) ? 'a' : 'A';
  return char(alpha + (digit - 10));
}

void ArgFloat::print_exponent() {
  DevInterface &out = use_output();
  out.print_char(_exp_letter);
  if (_exp_sign_len != 0) {
    out.print_char(_exp_sign_char);
  }
  std::int64_t val = kiv::lang::abs(std::int64_t(_exp_shown));
  char digit_arr[64];
  int nbr = 0;
  do {
    digit_arr[nbr++] = conv_digit(int(val % _base));
    val /= _base;
  } while (val != 0 && nbr < int(sizeof(digit_arr)));
  print_chars('0', long(_nbr_exp_digits) - nbr);
  while (nbr > 0) {
    out.print_char(digit_arr[--nbr]);
  }
}

long ArgFloat::do_get_nbr_displayed_chars() const {
  long chars = compute_grouped_len(_nbr_int_digits) + _sign_len;
  if (_nbr_decimals > 0) {
    chars += 1 + long(_nbr_decimals);
  }
  if (_exp_form_flag) {
    chars += 1 + _exp_sign_len + long(_nbr_exp_digits);
  }
  return chars;
}

void ArgFloat::do_print_number_sign() {
  if (_sign_len != 0) {
    use_output().print_char(_sign_char);
  }
}

void ArgFloat::do_print_digit_sequence(long pos_first, long nbr_digits) {
  DevInterface &out = use_output();
  for (long i = 0; i < nbr_digits; ++i) {
    out.print_char(conv_digit(get_digit_at(pos_first - i)));
  }
}

} // namespace kiv::txt::out
