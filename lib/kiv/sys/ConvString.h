#pragma once

// Conversions between UTF-8 and the "native" 8-bit text of the platform: the
// character set of the locale the environment names (LC_ALL, LC_CTYPE,
// LANG), whatever the program's own locale is; ASCII when it names none or
// an unknown one. The functions hold no state and may run on any thread.

#include <string>

namespace kiv::sys {

class ConvString {
public:
  // Each returns 0, or Err_CANNOT_CONVERT_STRING after logging, with dst
  // left as it was. An empty or null src gives an empty dst.
  static int conv_native_string_to_utf8(std::string &dst, const char *src);
  // The same conversion, for texts that come from the system.
  static int conv_system_string_to_utf8(std::string &dst, const char *src);
  // A character the native set cannot hold becomes "?". Then, unless
  // accept_replacements is set, the result is Err_CANNOT_CONVERT_STRING
  // (without a log), and dst still receives the converted text.
  static int conv_utf8_string_to_native(std::string &dst, const char *src, bool accept_replacements);

  // The native character set's name, as iconv knows it.
  static std::string get_native_charset();
};

} // namespace kiv::sys
