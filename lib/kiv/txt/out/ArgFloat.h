#pragma once

#include "kiv/txt/out/ArgNumBase.h"

namespace kiv::txt::out {

// Renders a floating-point value (held as a double).
class ArgFloat : public ArgNumBase {
public:
  ArgFloat(DevInterface &out, const FmtInfo &fmt);

  // Raises std::runtime_error for NaN and infinities.
  void print(long double value);

protected:
  long do_get_nbr_displayed_chars() const override;
  void do_print_number_sign() override;
  void do_print_digit_sequence(long pos_first, long nbr_digits) override;

private:
  char _txt[64] = {};
  long _len = 0;
};

} // namespace kiv::txt::out
