#pragma once

// The case-insensitive search shared by the UTF-8 and UTF-16 forms of
// strstr_ci. Codec is Codec8 or Codec16<W>; texts are zero-terminated.

#include "kiv/txt/Err.h"
#include "kiv/txt/unicode/ConvCi.h"

namespace kiv::txt::unicode::detail {

template <class Codec, class Unit>
int strstr_ci(const Unit *text, const Unit *searched, long &pos) {
  if (searched[0] == 0) {
    return 0;
  }
  long start = 0;
  for (;;) {
    long ti = start;
    long si = 0;
    for (;;) {
      long sc = 0;
      int slen = 0;
      int ret = Codec::decode_char(sc, searched + si, slen);
      if (ret != 0) {
        pos = -1;
        return ret;
      }
      if (sc == 0) {
        pos = start;
        return 0;
      }
      long tc = 0;
      int tlen = 0;
      ret = Codec::decode_char(tc, text + ti, tlen);
      if (ret != 0) {
        pos = -1;
        return ret;
      }
      if (tc == 0) {
        // Not enough text left for the searched text, here or further on.
        pos = -1;
        return Err_NOT_FOUND;
      }
      if (ConvCi::convert(tc) != ConvCi::convert(sc)) {
        break;
      }
      ti += tlen;
      si += slen;
    }
    // The first character at start decoded during the comparison.
    long cp = 0;
    int len = 0;
    Codec::decode_char(cp, text + start, len);
    start += len;
  }
}

} // namespace kiv::txt::unicode::detail
