#pragma once

// Integer conversions over UTF-8 text. No allocation; any thread.

#include <cstdint>

namespace kiv::txt::utf8 {

class ConvNum {
public:
  // As kiv::txt::ascii::conv_str_to_int64, except that the leading white
  // space skipped is every character of the Unicode separator or "other"
  // classes (controls and formats included). Returns true when at least one
  // digit was read without overflow; an overflow clamps the result to the
  // 64-bit minimum or maximum. stop_pos receives the byte index after the
  // last digit (0 when there is none).
  static bool conv_str_to_int64(int64_t &result, const char *text, int base, long *stop_pos = nullptr);
  // The value directly: 0 when there is no digit, the clamped value on overflow.
  static int64_t conv_str_to_int64(const char *text, int base);

  // Writes the digits of val in base (2 to 36, upper-case letters above 9),
  // "-" first for negative values, then a terminating zero. len counts the
  // characters that buf holds without the terminating zero. Returns 0, or
  // kiv::txt::Err_BUFFER_TOO_SMALL with buf untouched when sign and digits
  // do not fit.
  static int conv_int64_to_str(char *buf, int64_t val, long len, int base);
};

} // namespace kiv::txt::utf8
