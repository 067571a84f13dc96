#include "kiv/txt/out/ArgInt.h"

#include "kiv/txt/out/DevInterface.h"
#include "kiv/txt/out/FmtInfo.h"

namespace kiv::txt::out {

void ArgInt::print(std::int64_t value) {
  const FmtInfo &fmt = use_fmt();
  _value = value;
  _base = fmt.get_base();
  if (_base < 2 || _base > 36) {
    _base = 10;
  }

  // Each remainder is taken as an absolute value, so the most negative value
  // needs no negation.
  _nbr_digits = 0;
  std::int64_t rest = value;
  do {
    std::int64_t digit = rest % _base;
    if (digit < 0) {
      digit = -digit;
    }
    _digit_arr[_nbr_digits++] = static_cast<unsigned char>(digit);
    rest /= _base;
  } while (rest != 0 && _nbr_digits < MAX_NBR_DIGITS);

  _sign = (value < 0) ? -1 : (value > 0 ? 1 : 0);
  _sign_len = 0;
  _sign_char = '\0';
  if (value < 0) {
    _sign_char = '-';
  } else if (fmt.get_sign_mode() == FmtInfo::SignMode_SPACE) {
    _sign_char = ' ';
  } else if (fmt.get_sign_mode() == FmtInfo::SignMode_PLUS) {
    _sign_char = '+';
  }
  if (_sign_char != '\0') {
    _sign_len = 1;
  }

  if (get_nbr_displayed_chars() > fmt.get_max_len()) {
    set_displayable(false);
    print_not_displayable_value();
    return;
  }
  format_filler();
  print_filler_and_sign(compute_grouped_len(_nbr_digits));
  print_grouped_digits(_nbr_digits - 1, _nbr_digits);
  print_filler_after();
}

long ArgInt::do_get_nbr_displayed_chars() const { return compute_grouped_len(_nbr_digits) + _sign_len; }

void ArgInt::do_print_number_sign() {
  if (_sign_len > 0) {
    use_output().print_char(_sign_char);
  }
}

void ArgInt::do_print_digit_sequence(long pos_first, long nbr_digits) {
  const char alpha = (use_fmt().get_case_mode() == FmtInfo::CaseMode_LOWER) ? 'a' : 'A';
  DevInterface &out = use_output();
  for (long pos = pos_first; pos > pos_first - nbr_digits; --pos) {
    const int digit = (pos >= 0 && pos < _nbr_digits) ? _digit_arr[pos] : 0;
    out.print_char(static_cast<char>(digit < 10 ? '0' + digit : alpha + (digit - 10)));
  }
}

} // namespace kiv::txt::out
