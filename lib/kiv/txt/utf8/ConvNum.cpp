#include "kiv/txt/utf8/ConvNum.h"

#include "kiv/odbg/Log.h"
#include "kiv/txt/Err.h"
#include "kiv/txt/ascii/ConvStr.h"
#include "kiv/txt/unicode/Categ.h"
#include "kiv/txt/unicode/CharData.h"
#include "kiv/txt/utf8/Codec8.h"

namespace kiv::txt::utf8 {

namespace {

// Byte index of the first character that is neither a separator nor of the
// "other" classes. An undecodable sequence ends the white space.
long skip_white_space(const char *text) {
  long pos = 0;
  while (text[pos] != '\0') {
    long cp = 0;
    int len = 0;
    if (Codec8::decode_char(cp, text + pos, len) != 0 || len <= 0) {
      break;
    }
    const auto cls = unicode::Categ_conv_to_class(unicode::CharData::get_categ(cp));
    if (cls != unicode::CategClass_SEPARATOR && cls != unicode::CategClass_OTHER) {
      break;
    }
    pos += len;
  }
  return pos;
}

} // namespace

bool ConvNum::conv_str_to_int64(int64_t &result, const char *text, int base, long *stop_pos) {
  if (text == nullptr) {
    result = 0;
    if (stop_pos != nullptr) {
      *stop_pos = 0;
    }
    return false;
  }
  const long start = skip_white_space(text);
  long stop = 0;
  const bool ok = ascii::conv_str_to_int64(result, text + start, base, &stop);
  if (stop_pos != nullptr) {
    *stop_pos = (stop > 0) ? start + stop : 0;
  }
  return ok;
}

int64_t ConvNum::conv_str_to_int64(const char *text, int base) {
  int64_t result = 0;
  conv_str_to_int64(result, text, base);
  return result;
}

int ConvNum::conv_int64_to_str(char *buf, int64_t val, long len, int base) {
  if (base < 2 || base > 36) {
    base = 10;
  }
  // Digits least significant first; remainders taken as magnitudes so that
  // the most negative value needs no negation.
  char digit_arr[64];
  int nbr = 0;
  int64_t rest = val;
  do {
    int64_t digit = rest % base;
    if (digit < 0) {
      digit = -digit;
    }
    digit_arr[nbr++] = char((digit < 10) ? '0' + digit : 'A' + (digit - 10));
    rest /= base;
  } while (rest != 0);
  const long needed = nbr + ((val < 0) ? 1 : 0);
  if (buf == nullptr || needed > len) {
    KIV_LOG_ERR("ConvNum::conv_int64_to_str(): Buffer too small (%1% characters needed, %2% available).", needed, len);
    return Err_BUFFER_TOO_SMALL;
  }
  char *pos = buf;
  if (val < 0) {
    *pos++ = '-';
  }
  while (nbr > 0) {
    *pos++ = digit_arr[--nbr];
  }
  *pos = '\0';
  return 0;
}

} // namespace kiv::txt::utf8
