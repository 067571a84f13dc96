#include "kiv/txt/out/ArgNumBase.h"

#include "kiv/txt/out/DevInterface.h"
#include "kiv/txt/out/FmtInfo.h"

namespace kiv::txt::out {

void ArgNumBase::format_filler() {
  const FmtInfo &fmt = use_fmt();
  _nbr_fill_before = 0;
  _nbr_fill_after = 0;
  _fill_char_before = fmt.get_whitespace();
  _fill_char_after = ' ';
  if (!fmt.has_max_len()) {
    return;
  }
  const long fill = static_cast<long>(fmt.get_max_len()) - get_nbr_displayed_chars();
  if (fill <= 0) {
    return;
  }
  const auto fill32 = static_cast<std::int32_t>(fill);
  switch (fmt.get_justify_mode()) {
  case FmtInfo::JustifyMode_RIGHT:
    _nbr_fill_before = fill32;
    break;
  case FmtInfo::JustifyMode_CENTRE:
    _fill_char_before = ' ';
    _nbr_fill_before = fill32 / 2;
    _nbr_fill_after = fill32 - _nbr_fill_before;
    break;
  case FmtInfo::JustifyMode_LEFT_FILL:
    _nbr_fill_after = fill32;
    break;
  default:
    break;
  }
}

void ArgNumBase::print_filler_and_sign(long grouped_len) {
  if (_fill_char_before != '0') {
    print_chars(_fill_char_before, _nbr_fill_before);
    print_number_sign();
    return;
  }
  // Zeros go between the sign and the digits.
  print_number_sign();
  const long group = use_fmt().get_group_size();
  if (group <= 0) {
    print_chars('0', _nbr_fill_before);
    return;
  }
  // The grouping runs on into the zeros: a position (counted from the right
  // end of the digit run) that falls on a separator gets a space.
  DevInterface &out = use_output();
  for (long i = 0; i < _nbr_fill_before; ++i) {
    const long pos = grouped_len + (_nbr_fill_before - i);
    out.print_char((pos % (group + 1) == 0) ? ' ' : '0');
  }
}

void ArgNumBase::print_grouped_digits(long pos_first, long nbr_digits) {
  if (nbr_digits <= 0) {
    return;
  }
  const long group = use_fmt().get_group_size();
  if (group <= 0) {
    print_digit_sequence(pos_first, nbr_digits);
    return;
  }
  long len = (nbr_digits - 1) % group + 1;
  long pos = pos_first;
  long left = nbr_digits;
  DevInterface &out = use_output();
  while (true) {
    print_digit_sequence(pos, len);
    pos -= len;
    left -= len;
    if (left <= 0) {
      break;
    }
    out.print_char(' ');
    len = group;
  }
}

void ArgNumBase::print_filler_after() { print_chars(_fill_char_after, _nbr_fill_after); }

long ArgNumBase::compute_grouped_len(long nbr_digits) const {
  const long group = use_fmt().get_group_size();
  if (group <= 0 || nbr_digits <= 0) {
    return nbr_digits;
  }
  return nbr_digits + (nbr_digits - 1) / group;
}

void ArgNumBase::print_chars(char c, long nbr) {
  DevInterface &out = use_output();
  for (long i = 0; i < nbr; ++i) {
    out.print_char(c);
  }
}

} // namespace kiv::txt::out
