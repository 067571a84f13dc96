#pragma once

// UTF-16 codec between code points and 16-bit units, for the platform's
// wide-character calls. W is the unit type: char16_t (the type of our
// std::u16string texts) or unsigned short. All functions are static, work on
// caller buffers without allocating and return 0 or a negative
// kiv::txt::Err_… code; malformed input is logged at level ERROR.
//
// A high surrogate is only paired with the unit after it when that unit is a
// low surrogate, so the terminating zero stops a cut pair and nothing after
// it is read.

namespace kiv::txt::utf16 {

template <class W>
class Codec16 {
public:
  // Not a low surrogate.
  static bool is_valid_utf16_lead_word(W w) { return !is_valid_utf16_end_word(w); }
  // A low surrogate, 0xDC00 to 0xDFFF.
  static bool is_valid_utf16_end_word(W w) { return w >= 0xDC00 && w <= 0xDFFF; }
  // Not a surrogate.
  static bool is_char_single_word(W w) { return w < 0xD800 || w > 0xDFFF; }

  // Number of units of the encoded code point (1 or 2); Err_CHAR_OUT_OF_RANGE
  // (length 0) for a negative value, a surrogate or a value above 0x10FFFF.
  static int get_char_seq_len_ucs(int &len, long cp);
  // Units announced by a lead unit; Err_UTF16_BAD_LEAD_WORD (length 1) for a
  // low surrogate.
  static int get_char_seq_len_utf(int &len, W lead);

  // Writes the 1 or 2 units, no terminator.
  static int encode_char(W *buf, long cp, int &len);
  // Same, then a terminating zero (buf holds at least 3 units); an empty
  // text on error.
  static int encode_char(W *buf, long cp);

  // Reads one character from zero-terminated text.
  static int decode_char(long &cp, const W *text, int &len);
  static int decode_char(long &cp, const W *text);
};

extern template class Codec16<char16_t>;
extern template class Codec16<unsigned short>;

} // namespace kiv::txt::utf16
