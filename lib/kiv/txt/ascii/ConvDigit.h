#pragma once

// Digits of the bases 2 to 36: "0" to "9", then letters.

namespace kiv::txt::ascii {

class ConvDigit {
public:
  // True when c is a digit below base: "0" to "9", and for bases above 10
  // also the letters from "A" or "a" on.
  static bool is_digit_from_base(char c, int base);
  // 0 to 9 give "0" to "9", higher digits "a"... or "A"... by lower_flag.
  static char conv_digit_to_char(int digit, bool lower_flag);
  // Value of a digit character of any base up to 36, or -1.
  static int conv_char_to_digit(char c);
};

} // namespace kiv::txt::ascii
