#include "kiv/txt/utf8/WString.h"

#include "kiv/txt/utf8/Codec8.h"

namespace kiv::txt::utf8 {

namespace {

void append_unit(std::string &out, char16_t unit) {
  char buf[4];
  int len = 0;
  Codec8::encode_char(buf, static_cast<long>(unit), len); // every 16-bit value encodes
  out.append(buf, static_cast<std::size_t>(len));
}

} // namespace

int encode_wstring(std::string &out, const char16_t *text) {
  out.clear();
  for (; *text != 0; ++text) {
    append_unit(out, *text);
  }
  return 0;
}

int encode_wstring(std::string &out, const std::u16string &text) {
  out.clear();
  for (const char16_t unit : text) {
    append_unit(out, unit);
  }
  return 0;
}

int decode_wstring(std::u16string &out, const char *text) {
  out.clear();
  for (;;) {
    long cp = 0;
    int len = 0;
    const int ret = Codec8::decode_char(cp, text, len);
    if (ret != 0) {
      return ret;
    }
    if (cp == 0) {
      return 0;
    }
    out.push_back(static_cast<char16_t>(cp & 0xFFFF));
    text += len;
  }
}

int decode_wstring(std::u16string &out, const std::string &text) {
  out.clear();
  std::size_t pos = 0;
  while (pos < text.size()) {
    long cp = 0;
    int len = 0;
    const int ret = detail::decode_char_n(cp, text.c_str() + pos, text.size() - pos, len);
    if (ret != 0) {
      return ret;
    }
    out.push_back(static_cast<char16_t>(cp & 0xFFFF));
    pos += static_cast<std::size_t>(len);
  }
  return 0;
}

} // namespace kiv::txt::utf8
