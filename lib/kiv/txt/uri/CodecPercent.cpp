#include "kiv/txt/uri/CodecPercent.h"

#include "kiv/txt/Err.h"
#include "kiv/txt/uri/CharInfo.h"

namespace kiv::txt::uri {

namespace {

constexpr char k_hex[] = "0123456789ABCDEF";

int hex_value(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

bool keeps_plain(char c, int mask) {
  const int t = CharInfo::get_type(c);
  return t >= 0 && (mask & (1 << t)) != 0;
}

// Decodes the sequence at [p, end); the bounded form serves both the
// zero-terminated single-sequence calls and the string calls.
int decode_seq(char &out, const char *p, const char *end, int &len) {
  len = 0;
  if (p >= end) {
    return Err_URI_NOT_ALLOWED;
  }
  if (*p == '%') {
    const int hi = end - p > 1 ? hex_value(p[1]) : -1;
    const int lo = hi >= 0 && end - p > 2 ? hex_value(p[2]) : -1;
    if (lo < 0) {
      return Err_URI_BAD_ESCAPE;
    }
    out = static_cast<char>(hi << 4 | lo);
    len = 3;
    return 0;
  }
  if (!CharInfo::is_valid(*p)) {
    return Err_URI_NOT_ALLOWED;
  }
  out = *p;
  len = 1;
  return 0;
}

// The terminator bounds the look-ahead, so an end two bytes on is safe: a
// zero byte is never a hexadecimal digit.
const char *seq_end(const char *txt) {
  if (txt[0] == '\0') {
    return txt;
  }
  if (txt[1] == '\0') {
    return txt + 1;
  }
  return txt + 3;
}

void put_escape(char *buf, char c) {
  const auto b = static_cast<unsigned char>(c);
  buf[0] = '%';
  buf[1] = k_hex[b >> 4];
  buf[2] = k_hex[b & 0xF];
}

} // namespace

int CodecPercent::check_char(const char *txt, int &len) {
  char c = 0;
  return decode_seq(c, txt, seq_end(txt), len);
}

int CodecPercent::check_str(std::string_view txt) {
  const char *p = txt.data();
  const char *end = p + txt.size();
  while (p < end) {
    char c = 0;
    int len = 0;
    if (const int r = decode_seq(c, p, end, len); r != 0) {
      return r;
    }
    p += len;
  }
  return 0;
}

int CodecPercent::encode_char(char *buf, char c, int &cap_len) {
  if (cap_len < 3) {
    cap_len = 0;
    return 0;
  }
  put_escape(buf, c);
  cap_len = 3;
  return 0;
}

int CodecPercent::encode_char(char *buf, char c) {
  put_escape(buf, c);
  buf[3] = '\0';
  return 0;
}

int CodecPercent::encode_char(std::string &out, char c) {
  char buf[3];
  put_escape(buf, c);
  out.assign(buf, 3);
  return 0;
}

int CodecPercent::encode_char_except(char *buf, char c, int &cap_len, int mask) {
  if (!keeps_plain(c, mask)) {
    return encode_char(buf, c, cap_len);
  }
  if (cap_len <= 0) {
    cap_len = 0;
    return Err_URI_NO_ROOM;
  }
  buf[0] = c;
  cap_len = 1;
  return 0;
}

int CodecPercent::encode_char_except(char *buf, char c, int mask) {
  int len = 3;
  const int r = encode_char_except(buf, c, len, mask);
  buf[len] = '\0';
  return r;
}

int CodecPercent::encode_char_except(std::string &out, char c, int mask) {
  char buf[3];
  int len = 3;
  const int r = encode_char_except(buf, c, len, mask);
  out.assign(buf, static_cast<std::size_t>(len));
  return r;
}

int CodecPercent::decode_char(char &out, const char *txt, int &len) {
  return decode_seq(out, txt, seq_end(txt), len);
}

int CodecPercent::decode_char(char &out, const char *txt) {
  int len = 0;
  return decode_char(out, txt, len);
}

int CodecPercent::encode_str(std::string &out, std::string_view txt, int mask) {
  out.clear();
  out.reserve(txt.size());
  for (const char c : txt) {
    char buf[3];
    int len = 3;
    if (const int r = encode_char_except(buf, c, len, mask); r != 0) {
      return r;
    }
    out.append(buf, static_cast<std::size_t>(len));
  }
  return 0;
}

int CodecPercent::encode_str(std::string &out, std::string_view txt) {
  out.clear();
  out.reserve(txt.size() * 3);
  for (const char c : txt) {
    char buf[3];
    put_escape(buf, c);
    out.append(buf, 3);
  }
  return 0;
}

int CodecPercent::decode_str(std::string &out, std::string_view txt) {
  out.clear();
  const char *p = txt.data();
  const char *end = p + txt.size();
  while (p < end) {
    char c = 0;
    int len = 0;
    if (const int r = decode_seq(c, p, end, len); r != 0) {
      return r;
    }
    out.push_back(c);
    p += len;
  }
  return 0;
}

} // namespace kiv::txt::uri
