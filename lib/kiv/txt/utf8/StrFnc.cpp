#include "kiv/txt/utf8/StrFnc.h"

#include <cstring>

#include "kiv/odbg/Log.h"
#include "kiv/txt/unicode/CharData.h"
#include "kiv/txt/unicode/SearchCi.h"
#include "kiv/txt/utf8/Codec8.h"

namespace kiv::txt::utf8 {

namespace {

// Byte length of the well-formed character at `text` within `avail` bytes,
// or 0 for the terminating zero, a malformed character or one that does not
// fit. Checks follow bytes one by one, so it stops at a zero.
std::size_t char_len_quiet(const char *text, std::size_t avail) {
  const auto *in = reinterpret_cast<const unsigned char *>(text);
  if (avail == 0 || in[0] == 0 || !Codec8::is_valid_utf8_lead_byte(in[0])) {
    return 0;
  }
  const std::size_t len = in[0] < 0x80 ? 1 : in[0] <= 0xDF ? 2 : in[0] <= 0xEF ? 3 : 4;
  for (std::size_t i = 1; i < len; ++i) {
    if (i >= avail || !Codec8::is_valid_utf8_follow_byte(in[i])) {
      return 0;
    }
  }
  return len;
}

// Length of the whole characters at the start of `text` that fit in `room`
// bytes.
std::size_t fitting_prefix(const char *text, std::size_t room) {
  std::size_t pos = 0;
  while (pos < room) {
    const std::size_t len = char_len_quiet(text + pos, room - pos);
    if (len == 0) {
      break;
    }
    pos += len;
  }
  return pos;
}

template <long (*Map)(long)>
int conv_case(const char *op, std::string &out, const char *text, std::size_t max_bytes) {
  out.clear();
  std::size_t pos = 0;
  while (pos < max_bytes && text[pos] != '\0') {
    long cp = 0;
    int len = 0;
    int ret = detail::decode_char_n(cp, text + pos, max_bytes - pos, len);
    if (ret != 0) {
      KIV_LOG_ERR("%1%(): Cannot decode UTF-8 character at source index %2%.", op, static_cast<long>(pos));
      return ret;
    }
    const long mapped = Map(cp);
    char buf[4];
    int out_len = 0;
    ret = Codec8::encode_char(buf, mapped, out_len);
    if (ret != 0) {
      KIV_LOG_ERR("%1%(): Cannot encode character at source index %2% to UTF-8 (val: 0x%3X%).", op,
                  static_cast<long>(pos), mapped);
      return ret;
    }
    out.append(buf, static_cast<std::size_t>(out_len));
    pos += static_cast<std::size_t>(len);
  }
  return 0;
}

} // namespace

bool strncpy_0(char *dst, const char *src, std::size_t size) {
  if (size == 0) {
    return true;
  }
  const std::size_t n = fitting_prefix(src, size - 1);
  std::memcpy(dst, src, n);
  dst[n] = '\0';
  return true;
}

bool strncat_0(char *dst, const char *src, std::size_t size) {
  const std::size_t len = strnlen(dst, size);
  if (len + 1 >= size) {
    return true;
  }
  return strncpy_0(dst + len, src, size - len);
}

bool truncate_0(char *text, std::size_t max) {
  const std::size_t len = strnlen(text, max);
  if (len < max) {
    return false;
  }
  text[fitting_prefix(text, max == 0 ? 0 : max - 1)] = '\0';
  return true;
}

bool truncate(std::string &text, std::size_t max) {
  if (text.size() < max) {
    return false;
  }
  text.resize(fitting_prefix(text.c_str(), max == 0 ? 0 : max - 1));
  return true;
}

int conv_to_lower_case(std::string &out, const char *text, std::size_t max_bytes) {
  return conv_case<unicode::CharData::to_lower>("conv_to_lower_case", out, text, max_bytes);
}

int conv_to_upper_case(std::string &out, const char *text, std::size_t max_bytes) {
  return conv_case<unicode::CharData::to_upper>("conv_to_upper_case", out, text, max_bytes);
}

int strstr_ci(const char *text, const char *searched, long &pos) {
  return unicode::detail::strstr_ci<Codec8>(text, searched, pos);
}

} // namespace kiv::txt::utf8
