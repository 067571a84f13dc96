#include "kiv/txt/ascii/ConvDigit.h"

namespace kiv::txt::ascii {

bool ConvDigit::is_digit_from_base(char c, int base) {
  const int digit = conv_char_to_digit(c);
  return digit >= 0 && digit < base;
}

char ConvDigit::conv_digit_to_char(int digit, bool lower_flag) {
  if (digit < 10) {
    return char('0' + digit);
  }
  return char((lower_flag ? 'a' : 'A') + (digit - 10));
}

int ConvDigit::conv_char_to_digit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'z') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'Z') {
    return c - 'A' + 10;
  }
  return -1;
}

} // namespace kiv::txt::ascii
