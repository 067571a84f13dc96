#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kiv::util {

// Base64 (RFC 4648): standard alphabet, "=" padding. Encoding cannot fail;
// decoding raises std::runtime_error. Stateless.
class Base64 {
public:
  Base64() = delete;

  // Appends the encoding to out. With line_len above 0, line_end follows every
  // line_len characters, but never the last character of the output.
  static void encode(std::string &out, const std::uint8_t *data, std::size_t size, int line_len,
                     std::string_view line_end);
  static void encode(std::string &out, const std::vector<std::uint8_t> &data, int line_len,
                     std::string_view line_end);

  // Appends the decoded bytes to out. Blanks, tabs, line ends and "=" are
  // skipped anywhere; bytes decoded before an error stay in out.
  static void decode(std::vector<std::uint8_t> &out, std::string_view in);

  // The alphabet character of a value 0 to 63 (only its low 6 bits count).
  static char encode_digit(int value);
  // The value 0 to 63 of an alphabet character; raises for any other character.
  static int decode_char(char c);

private:
  // Counts one more output character, first ending the line when it is full.
  static void insert_cr_if_needed(std::string &out, int &count, int line_len, std::string_view line_end);
};

} // namespace kiv::util
