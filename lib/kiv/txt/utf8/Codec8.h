#pragma once

// UTF-8 codec between code points and byte sequences. All functions are
// static, work on caller buffers without allocating (except the `string`
// forms) and return 0 or a negative kiv::txt::Err_… code; malformed input is
// logged at level ERROR.
//
// Decoding stops at the first byte that does not continue a sequence, so a
// sequence cut short by the terminating zero fails there and nothing after
// the zero is read.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kiv::txt::utf8 {

class Codec8 {
public:
  // Bytes that may occur in UTF-8 text: 0x00 to 0xBF and 0xC2 to 0xF4.
  static bool is_valid_utf8_byte(unsigned char b) { return b <= 0xBF || (b >= 0xC2 && b <= 0xF4); }
  // An ASCII byte or 0xC2 to 0xF4.
  static bool is_valid_utf8_lead_byte(unsigned char b) { return b < 0x80 || (b >= 0xC2 && b <= 0xF4); }
  // 0x80 to 0xBF.
  static bool is_valid_utf8_follow_byte(unsigned char b) { return b >= 0x80 && b <= 0xBF; }
  static bool is_char_single_byte(unsigned char b) { return b < 0x80; }

  // Byte length of the encoded code point; Err_CHAR_OUT_OF_RANGE (length 0)
  // for a negative value or one above 0x10FFFF.
  static int get_char_seq_len_ucs(int &len, long cp);
  // Sequence length announced by a lead byte; Err_UTF8_BAD_LEAD_BYTE (length 1)
  // for a byte that cannot start a sequence.
  static int get_char_seq_len_utf(int &len, unsigned char lead);

  // Writes the 1 to 4 bytes of the code point, no terminator.
  static int encode_char(char *buf, long cp, int &len);
  // Same, then a terminating zero (buf holds at least 5 bytes); an empty
  // text on error.
  static int encode_char(char *buf, long cp);
  // Assigns the encoded character to `out` on success.
  static int encode_char(std::string &out, long cp);

  // Reads one character from zero-terminated text. Over-long forms, encoded
  // surrogates and values above 0x10FFFF are not rejected.
  static int decode_char(long &cp, const char *text, int &len);
  static int decode_char(long &cp, const char *text);

  // The result of decoding the first character.
  static int check_char_valid(const char *text);
  // 0 when every character decodes, else the first error.
  static int check_string_valid(const char *text);
  static int check_string_valid(const std::string &text);
};

namespace detail {

// decode_char that reads no more than `avail` bytes; a sequence cut by the
// end of the room fails with Err_UTF8_BAD_FOLLOW_BYTE.
int decode_char_n(long &cp, const char *text, std::size_t avail, int &len);

} // namespace detail

} // namespace kiv::txt::utf8
