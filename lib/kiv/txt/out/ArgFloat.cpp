#include "kiv/txt/out/ArgFloat.h"

#include "kiv/txt/out/DevInterface.h"
#include "kiv/txt/out/FmtInfo.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace kiv::txt::out {

// Interim rendering through snprintf until the exact decimal conversion lands.

ArgFloat::ArgFloat(DevInterface &out, const FmtInfo &fmt) : ArgNumBase(out, fmt) {}

void ArgFloat::print(long double value) {
  const double v = static_cast<double>(value);
  if (!std::isfinite(v)) {
    throw std::runtime_error("kiv::math::FloatMultiPrec::from_dbl(): provided data is NaN");
  }
  const int n = std::snprintf(_txt, sizeof(_txt), "%g", v);
  _len = (n < 0) ? 0 : (n >= static_cast<int>(sizeof(_txt)) ? static_cast<long>(sizeof(_txt)) - 1 : n);
  if (get_nbr_displayed_chars() > use_fmt().get_max_len()) {
    set_displayable(false);
    print_not_displayable_value();
    return;
  }
  format_filler();
  print_filler_and_sign(0);
  print_digit_sequence(_len - 1, _len);
  print_filler_after();
}

long ArgFloat::do_get_nbr_displayed_chars() const { return _len; }

void ArgFloat::do_print_number_sign() {}

void ArgFloat::do_print_digit_sequence(long pos_first, long nbr_digits) {
  for (long i = 0; i < nbr_digits; ++i) {
    const long idx = _len - 1 - (pos_first - i);
    if (idx >= 0 && idx < _len) {
      use_output().print_char(_txt[idx]);
    }
  }
}

} // namespace kiv::txt::out
