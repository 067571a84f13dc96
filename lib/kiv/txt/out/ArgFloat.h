#pragma once

#include "kiv/math/FloatMultiPrecPrint.h"
#include "kiv/txt/out/ArgNumBase.h"

#include <cstdint>

namespace kiv::txt::out {

// Renders a floating-point value (held as a double) from the shortest digit
// string that identifies it, rounded to the requested decimals, in fixed or
// exponent form, in base 2, 10 or 16. Lives on the stack for one placeholder
// and allocates nothing.
class ArgFloat : public ArgNumBase {
public:
  ArgFloat(DevInterface &out, const FmtInfo &fmt);

  // Raises std::runtime_error "kiv::math::FloatMultiPrec::from_dbl(): provided
  // data is NaN" for NaN and the infinities.
  void print(long double value);

protected:
  long do_get_nbr_displayed_chars() const override;
  void do_print_number_sign() override;
  void do_print_digit_sequence(long pos_first, long nbr_digits) override;

private:
  static constexpr int MAX_NBR_DIGITS = 64; // a double has at most 54 binary digits

  // Chooses fixed or exponent form for the base exponent exp of the first digit.
  void find_display_format(int exp);
  // Shown exponent, its sign and digit count (exponent form only).
  void format_exponent(int exp);
  // Integer digits and decimals; false when the value does not fit its field.
  bool format_mantissa_integer_part(int exp);
  // Steps 3 to 6 of the layout for the base exponent exp.
  bool format_all(int exp);
  // Adds half a unit of the last shown digit and starts the digits over;
  // returns the new base exponent of the first digit.
  int round_value(double mag, int exp);
  // Runs the generator to its end, keeping the digits.
  void collect_digits();
  // Drops trailing zero decimals.
  void cut_trailing_zeros();
  int get_digit_at(long pos) const;
  char conv_digit(int digit) const;
  void print_exponent();

  kiv::math::FloatMultiPrecPrint<4> _gen;
  std::int32_t _nbr_int_digits = 0;
  std::int32_t _nbr_decimals = 0;
  int _sign = 0; // -1, 0 or 1
  int _sign_len = 0;
  int _point = 0;
  char _sign_char = ' ';
  std::int32_t _exp_shown = 0; // E; 0 in fixed form
  std::int32_t _nbr_exp_digits = 0;
  int _exp_sign_len = 0;
  char _exp_letter = 'e';
  char _exp_sign_char = '+';
  std::int32_t _base = 10;
  bool _zero_flag = false;
  bool _exp_form_flag = false;

  // The digits of the (rounded) value, most significant first; the first
  // stands at base exponent _first_digit_pos, all others are 0.
  std::int32_t _first_digit_pos = 0;
  int _nbr_digits = 0;
  unsigned char _digit_arr[MAX_NBR_DIGITS] = {};
};

} // namespace kiv::txt::out
