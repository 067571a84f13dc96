#pragma once

// Case-insensitive search over zero-terminated UTF-16 text: 0 and the index
// of the first match in 16-bit units in `pos`, or Err_NOT_FOUND (or a
// decoding error) with pos -1. An empty searched text gives 0 and leaves pos
// alone.

namespace kiv::txt::utf16 {

int strstr_ci(const char16_t *text, const char16_t *searched, long &pos);
int strstr_ci(const unsigned short *text, const unsigned short *searched, long &pos);

} // namespace kiv::txt::utf16
