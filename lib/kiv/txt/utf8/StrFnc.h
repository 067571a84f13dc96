#pragma once

// UTF-8-aware string functions: bounded copies and truncation that never cut
// a character, case conversion and case-insensitive search. Sizes count the
// terminating zero. Return codes are 0 or a negative kiv::txt::Err_… code.

#include <cstddef>
#include <string>

namespace kiv::txt::utf8 {

// Copies whole characters while the character and a terminating zero still
// fit in `size` bytes; stops at a malformed character. Always terminates the
// destination when size > 0. Allocates and logs nothing (crash paths use
// it). Returns true.
bool strncpy_0(char *dst, const char *src, std::size_t size);

// Appends with strncpy_0 into the room left; nothing when the destination
// already fills `size`. Returns true.
bool strncat_0(char *dst, const char *src, std::size_t size);

// When the text's byte length reaches `max` (which counts the terminating
// zero), cuts it after the last whole character that ends below `max` and
// returns true; a shorter text is left alone and gives false.
bool truncate_0(char *text, std::size_t max);
bool truncate(std::string &text, std::size_t max);

// Clears `out`, then maps each character of `text` (up to its terminating
// zero or `max_bytes`) through the character data's simple case mapping.
// Ends at the first character that cannot be decoded or encoded, with its
// error; the output keeps what was converted before it.
int conv_to_lower_case(std::string &out, const char *text, std::size_t max_bytes = std::string::npos);
int conv_to_upper_case(std::string &out, const char *text, std::size_t max_bytes = std::string::npos);

// Case-insensitive search: 0 and the byte index of the first match in `pos`,
// or Err_NOT_FOUND (or a decoding error) with pos -1. An empty searched text
// gives 0 and leaves pos alone.
int strstr_ci(const char *text, const char *searched, long &pos);

} // namespace kiv::txt::utf8
