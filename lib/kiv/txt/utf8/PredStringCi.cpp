#include "kiv/txt/utf8/PredStringCi.h"

#include "kiv/txt/unicode/ConvCi.h"
#include "kiv/txt/utf8/Codec8.h"

namespace kiv::txt::utf8 {

namespace {

// The comparison key of the character at `p` (0 at the end) and advances
// past it. Checks the bytes itself rather than decoding, so ordering a
// malformed key logs nothing.
long next_key(const unsigned char *&p) {
  const unsigned char lead = p[0];
  if (lead == 0) {
    return 0;
  }
  int len = lead < 0x80 ? 1 : (lead >= 0xC2 && lead <= 0xDF) ? 2 : (lead >= 0xE0 && lead <= 0xEF) ? 3
                              : (lead >= 0xF0 && lead <= 0xF4) ? 4 : 0;
  long cp = len == 1 ? lead : lead & (0x7F >> len);
  for (int i = 1; i < len; ++i) {
    if (!Codec8::is_valid_utf8_follow_byte(p[i])) {
      len = 0;
      break;
    }
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  if (len == 0) {
    ++p;
    return 0x200000 + lead; // beyond every code point a sequence can hold
  }
  p += len;
  return unicode::ConvCi::convert(cp);
}

int compare(const std::string &a, const std::string &b) {
  const auto *pa = reinterpret_cast<const unsigned char *>(a.c_str());
  const auto *pb = reinterpret_cast<const unsigned char *>(b.c_str());
  for (;;) {
    const long ka = next_key(pa);
    const long kb = next_key(pb);
    if (ka != kb) {
      return ka < kb ? -1 : 1;
    }
    if (ka == 0) {
      return 0;
    }
  }
}

} // namespace

bool PredStringCiLt::operator()(const std::string &a, const std::string &b) const { return compare(a, b) < 0; }

bool PredStringCiEq::operator()(const std::string &a, const std::string &b) const { return compare(a, b) == 0; }

} // namespace kiv::txt::utf8
