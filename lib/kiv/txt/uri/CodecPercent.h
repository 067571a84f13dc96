#pragma once

#include <string>
#include <string_view>

namespace kiv::txt::uri {

// Percent encoding of URI bytes (RFC 3986). Every operation returns 0 or a
// negative kiv::txt::Err_URI_... code; what was produced before an error stays.
// Single-sequence operations read a zero-terminated text; they never look past
// its terminator. Stateless.
class CodecPercent {
public:
  CodecPercent() = delete;

  // Length of the sequence at txt: 3 for "%" and two hexadecimal digits,
  // 1 for a byte allowed in a URI; 0 on error.
  static int check_char(const char *txt, int &len);
  // First error of the whole text, or 0.
  static int check_str(std::string_view txt);

  // Writes "%" and two upper-case hexadecimal digits. cap_len is the capacity
  // in and the length written out; with a capacity below 3 nothing is written,
  // the length is 0 and the result is still 0.
  static int encode_char(char *buf, char c, int &cap_len);
  // buf must hold 4 bytes: the sequence and a terminating zero.
  static int encode_char(char *buf, char c);
  static int encode_char(std::string &out, char c);

  // Copies c plain when its class is in mask (see CharInfo::Mask), else
  // encodes it as encode_char does.
  static int encode_char_except(char *buf, char c, int &cap_len, int mask);
  // buf must hold 4 bytes.
  static int encode_char_except(char *buf, char c, int mask);
  static int encode_char_except(std::string &out, char c, int mask);

  // The byte of the sequence at txt and the sequence's length (see check_char).
  // out is left alone on error.
  static int decode_char(char &out, const char *txt, int &len);
  static int decode_char(char &out, const char *txt);

  // Replace out with the encoding of txt, keeping the bytes whose class is in mask.
  static int encode_str(std::string &out, std::string_view txt, int mask);
  // Replace out with the encoding of every byte of txt.
  static int encode_str(std::string &out, std::string_view txt);
  // Replace out with the decoded txt, up to the first bad sequence.
  static int decode_str(std::string &out, std::string_view txt);
};

} // namespace kiv::txt::uri
