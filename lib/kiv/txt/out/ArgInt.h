#pragma once

#include "kiv/txt/out/ArgNumBase.h"

#include <cstdint>

namespace kiv::txt::out {

// Renders a signed 64-bit integer in base 2 to 36 (the options give 2, 10 or 16).
class ArgInt : public ArgNumBase {
public:
  ArgInt(DevInterface &out, const FmtInfo &fmt) : ArgNumBase(out, fmt) {}

  void print(std::int64_t value);

protected:
  long do_get_nbr_displayed_chars() const override;
  void do_print_number_sign() override;
  void do_print_digit_sequence(long pos_first, long nbr_digits) override;

private:
  static constexpr int MAX_NBR_DIGITS = 64;

  int _nbr_digits = 0;
  int _sign = 0; // -1, 0 or 1
  int _sign_len = 0;
  char _sign_char = '\0';
  std::int64_t _value = 0;
  int _base = 10;
  unsigned char _digit_arr[MAX_NBR_DIGITS] = {}; // least significant first
};

} // namespace kiv::txt::out
