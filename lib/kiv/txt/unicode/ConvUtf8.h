#pragma once

// Conversions between UTF-8 text and strings of code points. Both append to
// the output and stop at the first character that cannot be converted,
// keeping what was converted before it; they return 0 or its error code.

#include <string>

namespace kiv::txt::unicode {

// `text` is zero-terminated.
int conv_unicode_to_utf8(std::string &out, const char32_t *text);
int conv_utf8_to_unicode(std::u32string &out, const char *text);

} // namespace kiv::txt::unicode
