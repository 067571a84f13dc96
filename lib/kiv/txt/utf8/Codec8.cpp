#include "kiv/txt/utf8/Codec8.h"

#include "kiv/odbg/Log.h"
#include "kiv/txt/Err.h"

namespace kiv::txt::utf8 {

int Codec8::get_char_seq_len_ucs(int &len, long cp) {
  if (cp < 0) {
    len = 0;
    KIV_LOG_ERR("get_char_seq_len_ucs(): character out of range (negative 0x%1X%)",
                static_cast<unsigned>(static_cast<std::uint32_t>(cp)));
    return Err_CHAR_OUT_OF_RANGE;
  }
  if (cp > 0x10FFFF) {
    len = 0;
    KIV_LOG_ERR("get_char_seq_len_ucs(): character out of range (0x%1X%)", cp);
    return Err_CHAR_OUT_OF_RANGE;
  }
  len = cp < 0x80 ? 1 : cp <= 0x7FF ? 2 : cp <= 0xFFFF ? 3 : 4;
  return 0;
}

int Codec8::get_char_seq_len_utf(int &len, unsigned char lead) {
  if (lead < 0x80) {
    len = 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
  } else {
    len = 1;
    KIV_LOG_ERR("Codec8::get_char_seq_len_utf(): Invalid lead byte (0x%1X%).", static_cast<int>(lead));
    return Err_UTF8_BAD_LEAD_BYTE;
  }
  return 0;
}

int Codec8::encode_char(char *buf, long cp, int &len) {
  const int ret = get_char_seq_len_ucs(len, cp);
  if (ret != 0) {
    return ret;
  }
  auto *out = reinterpret_cast<unsigned char *>(buf);
  const auto v = static_cast<std::uint32_t>(cp);
  switch (len) {
  case 1:
    out[0] = static_cast<unsigned char>(v);
    break;
  case 2:
    out[0] = static_cast<unsigned char>(0xC0 | (v >> 6));
    out[1] = static_cast<unsigned char>(0x80 | (v & 0x3F));
    break;
  case 3:
    out[0] = static_cast<unsigned char>(0xE0 | (v >> 12));
    out[1] = static_cast<unsigned char>(0x80 | ((v >> 6) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (v & 0x3F));
    break;
  default:
    out[0] = static_cast<unsigned char>(0xF0 | (v >> 18));
    out[1] = static_cast<unsigned char>(0x80 | ((v >> 12) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | ((v >> 6) & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (v & 0x3F));
    break;
  }
  return 0;
}

int Codec8::encode_char(char *buf, long cp) {
  int len = 0;
  const int ret = encode_char(buf, cp, len);
  buf[ret == 0 ? len : 0] = '\0';
  return ret;
}

int Codec8::encode_char(std::string &out, long cp) {
  char tmp[4];
  int len = 0;
  const int ret = encode_char(tmp, cp, len);
  if (ret == 0) {
    out.assign(tmp, static_cast<std::size_t>(len));
  }
  return ret;
}

int Codec8::decode_char(long &cp, const char *text, int &len) {
  // The terminating zero is no follow byte, so the checks below never read
  // past it.
  return detail::decode_char_n(cp, text, static_cast<std::size_t>(-1), len);
}

int Codec8::decode_char(long &cp, const char *text) {
  int len = 0;
  return decode_char(cp, text, len);
}

int Codec8::check_char_valid(const char *text) {
  long cp = 0;
  return decode_char(cp, text);
}

int Codec8::check_string_valid(const char *text) {
  for (;;) {
    long cp = 0;
    int len = 0;
    const int ret = decode_char(cp, text, len);
    if (ret != 0) {
      return ret;
    }
    if (cp == 0) {
      return 0;
    }
    text += len;
  }
}

int Codec8::check_string_valid(const std::string &text) {
  // Embedded zeros are characters here; the zero after the last byte stops a
  // cut sequence.
  std::size_t pos = 0;
  while (pos < text.size()) {
    long cp = 0;
    int len = 0;
    const int ret = detail::decode_char_n(cp, text.c_str() + pos, text.size() - pos, len);
    if (ret != 0) {
      return ret;
    }
    pos += static_cast<std::size_t>(len);
  }
  return 0;
}

int detail::decode_char_n(long &cp, const char *text, std::size_t avail, int &len) {
  cp = 0;
  if (avail == 0) {
    len = 0;
    KIV_LOG_ERR("Codec8::decode_char(): Byte index %1% of the %2%-byte UTF-8 sequence is beyond the end of the text.",
                0, 1);
    return Err_UTF8_BAD_FOLLOW_BYTE;
  }
  const auto *in = reinterpret_cast<const unsigned char *>(text);
  const int ret = Codec8::get_char_seq_len_utf(len, in[0]);
  if (ret != 0) {
    return ret;
  }
  if (len == 1) {
    cp = in[0];
    return 0;
  }
  long val = in[0] & (0x7F >> len);
  for (int i = 1; i < len; ++i) {
    if (static_cast<std::size_t>(i) >= avail) {
      KIV_LOG_ERR("Codec8::decode_char(): Byte index %1% of the %2%-byte UTF-8 sequence is beyond the end of the text.",
                  i, len);
      return Err_UTF8_BAD_FOLLOW_BYTE;
    }
    const unsigned char b = in[i];
    if (!Codec8::is_valid_utf8_follow_byte(b)) {
      KIV_LOG_ERR("decode_char(): Byte index %1% of the %2%-byte UTF-8 sequence is invalid (0x%3X%).", i, len,
                  static_cast<int>(b));
      return Err_UTF8_BAD_FOLLOW_BYTE;
    }
    val = (val << 6) | (b & 0x3F);
  }
  cp = val;
  return 0;
}

} // namespace kiv::txt::utf8
