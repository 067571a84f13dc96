#pragma once

// Reversible escaping of any byte string into printable text: bytes from
// LL to UL are kept (except the escape character and the additional
// characters), the escape character doubles, line feed, tab and carriage
// return become the escape character and "n", "t", "r", and every other byte
// becomes the escape character, "x" and NBR_HEX upper-case hexadecimal
// digits. The persistent key lists store every name and value this way.
//
// Objects are immutable after construction; any number of threads may use
// one at the same time.

#include "kiv/txt/Err.h"

#include <string>
#include <type_traits>

namespace kiv::txt {

template <class C, int LL, int UL>
class StringEscaper {
  // "\x" and two digits name one byte, so wider characters have no escape.
  static_assert(sizeof(C) == 1, "StringEscaper works on 8-bit characters");
  static_assert(0 <= LL && LL <= UL && UL <= 0xFF, "limits are byte values");

public:
  using String = std::basic_string<C>;

  static constexpr int LOWER_LIMIT = LL;
  static constexpr int UPPER_LIMIT = UL;
  static constexpr int NBR_HEX = 2;

  // esc_char must lie between the limits; add_esc_char_list names further
  // characters of that range that are escaped as "\x" and two digits.
  explicit StringEscaper(C esc_char, const String &add_esc_char_list = String())
      : _add_esc_char_list(add_esc_char_list), _esc_char(esc_char) {}
  virtual ~StringEscaper() = default;

  C get_esc_char() const { return _esc_char; }
  const String &get_add_esc_char_list() const { return _add_esc_char_list; }

  // True for a character that is stored as itself.
  bool is_escaped_char_valid(C c) const {
    const int b = to_byte(c);
    return b >= LL && b <= UL && c != _esc_char && _add_esc_char_list.find(c) == String::npos;
  }

  // Replaces dst with the escaped form of src.
  void escape_str(String &dst, const String &src) const {
    dst.clear();
    dst.reserve(src.size());
    for (const C c : src) {
      if (is_escaped_char_valid(c)) {
        dst.push_back(c);
      } else if (c == _esc_char) {
        dst.push_back(_esc_char);
        dst.push_back(_esc_char);
      } else if (c == C('\n')) {
        append_esc(dst, C('n'));
      } else if (c == C('\t')) {
        append_esc(dst, C('t'));
      } else if (c == C('\r')) {
        append_esc(dst, C('r'));
      } else {
        static const char hex_0[] = "0123456789ABCDEF";
        const int b = to_byte(c);
        append_esc(dst, C('x'));
        dst.push_back(C(hex_0[b >> 4]));
        dst.push_back(C(hex_0[b & 15]));
      }
    }
  }

  String escape_str(const String &src) const {
    String dst;
    escape_str(dst, src);
    return dst;
  }

  // Replaces dst with the decoded form of src. Returns 0,
  // Err_INVALID_ESC_SEQ for an unknown character after the escape character
  // or a bad hexadecimal digit, or Err_TRUNCATED_ESC_SEQ when src ends inside
  // a sequence; on error dst holds what was decoded before the fault.
  int unescape_str(String &dst, const String &src) const {
    dst.clear();
    dst.reserve(src.size());
    const std::size_t len = src.size();
    std::size_t pos = 0;
    while (pos < len) {
      const C c = src[pos];
      ++pos;
      if (c != _esc_char) {
        dst.push_back(c);
        continue;
      }
      if (pos >= len) {
        return Err_TRUNCATED_ESC_SEQ;
      }
      const C code = src[pos];
      ++pos;
      if (code == _esc_char) {
        dst.push_back(_esc_char);
      } else if (code == C('n')) {
        dst.push_back(C('\n'));
      } else if (code == C('t')) {
        dst.push_back(C('\t'));
      } else if (code == C('r')) {
        dst.push_back(C('\r'));
      } else if (code == C('x')) {
        int val = 0;
        for (int digit_cnt = 0; digit_cnt < NBR_HEX; ++digit_cnt) {
          if (pos >= len) {
            return Err_TRUNCATED_ESC_SEQ;
          }
          const int d = conv_hex_digit(src[pos]);
          if (d < 0) {
            return Err_INVALID_ESC_SEQ;
          }
          val = (val << 4) | d;
          ++pos;
        }
        dst.push_back(C(val));
      } else {
        return Err_INVALID_ESC_SEQ;
      }
    }
    return 0;
  }

private:
  static int to_byte(C c) { return int(static_cast<std::make_unsigned_t<C>>(c)); }

  static int conv_hex_digit(C c) {
    const int b = to_byte(c);
    if (b >= '0' && b <= '9') {
      return b - '0';
    }
    if (b >= 'A' && b <= 'F') {
      return b - 'A' + 10;
    }
    if (b >= 'a' && b <= 'f') {
      return b - 'a' + 10;
    }
    return -1;
  }

  void append_esc(String &dst, C code) const {
    dst.push_back(_esc_char);
    dst.push_back(code);
  }

  const String _add_esc_char_list;
  const C _esc_char;
};

} // namespace kiv::txt
