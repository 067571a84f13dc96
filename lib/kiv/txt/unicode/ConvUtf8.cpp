#include "kiv/txt/unicode/ConvUtf8.h"

#include "kiv/txt/utf8/Codec8.h"

namespace kiv::txt::unicode {

int conv_unicode_to_utf8(std::string &out, const char32_t *text) {
  for (; *text != 0; ++text) {
    char buf[4];
    int len = 0;
    const int ret = utf8::Codec8::encode_char(buf, static_cast<long>(*text), len);
    if (ret != 0) {
      return ret;
    }
    out.append(buf, static_cast<std::size_t>(len));
  }
  return 0;
}

int conv_utf8_to_unicode(std::u32string &out, const char *text) {
  for (;;) {
    long cp = 0;
    int len = 0;
    const int ret = utf8::Codec8::decode_char(cp, text, len);
    if (ret != 0) {
      return ret;
    }
    if (cp == 0) {
      return 0;
    }
    out.push_back(static_cast<char32_t>(cp));
    text += len;
  }
}

} // namespace kiv::txt::unicode
