#pragma once

// Conversions that take every 16-bit unit as one code point, without pairing
// surrogates: a surrogate pair becomes two 3-byte sequences, and decoding
// keeps only the low 16 bits of code points above 0xFFFF. Both clear the
// output first and return 0 or the first error (UTF-8 decoding only).

#include <string>

namespace kiv::txt::utf8 {

// `text` is zero-terminated; the string form converts every unit.
int encode_wstring(std::string &out, const char16_t *text);
int encode_wstring(std::string &out, const std::u16string &text);

// Stops at the first character that cannot be decoded, keeping what was
// converted before it.
int decode_wstring(std::u16string &out, const char *text);
int decode_wstring(std::u16string &out, const std::string &text);

} // namespace kiv::txt::utf8
