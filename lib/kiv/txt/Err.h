#pragma once

namespace kiv::txt {

// Error codes of the text library (0 is success).
enum Err : int {
  Err_TRUNCATED_ESC_SEQ = -3483,    // text ends inside an escape sequence
  Err_INVALID_ESC_SEQ = -3484,      // unknown character or bad hexadecimal digit after the escape
  Err_URI_NO_ROOM = -3485,          // percent encoding: no room for a kept byte
  Err_URI_BAD_ESCAPE = -3486,       // "%" not followed by two hexadecimal digits
  Err_UTF16_BAD_END_WORD = -3491,   // high surrogate without a low surrogate after it
  Err_UTF16_BAD_LEAD_WORD = -3492,  // sequence starts with a low surrogate
  Err_UTF8_BAD_FOLLOW_BYTE = -3493, // continuation byte missing or wrong
  Err_UTF8_BAD_LEAD_BYTE = -3496,   // byte that cannot start a sequence
  Err_CHAR_OUT_OF_RANGE = -3497,    // code point that cannot be encoded
  Err_URI_NOT_ALLOWED = -3497,      // byte not allowed in a URI
  Err_NOT_FOUND = -3498,            // searched text not found
  Err_BUFFER_TOO_SMALL = -3499,
  Err_EXCEPTION = -3500,            // exception during a whole-string conversion
};

} // namespace kiv::txt
