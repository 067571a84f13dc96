#include "kiv/txt/fnc.h"

#include <exception>

#include "kiv/odbg/Log.h"
#include "kiv/txt/Err.h"
#include "kiv/txt/utf16/Codec16.h"
#include "kiv/txt/utf8/Codec8.h"

namespace kiv::txt {

std::string make_string_pattern(char c, long len) {
  return len > 0 ? std::string(static_cast<std::size_t>(len), c) : std::string();
}

std::string make_string_pattern(const char *pattern, long len) { return make_string_pattern(std::string(pattern), len); }

std::string make_string_pattern(const std::string &pattern, long len) {
  std::string out;
  if (pattern.empty() || len <= 0) {
    return out;
  }
  const auto n = static_cast<std::size_t>(len);
  out.reserve(n);
  while (out.size() + pattern.size() <= n) {
    out += pattern;
  }
  out.append(pattern, 0, n - out.size());
  return out;
}

long find_replace(std::string &text, const std::string &searched, const std::string &replacement, std::size_t pos,
                  bool backward, long max_count) {
  if (searched.empty()) {
    return 0; // would match everywhere, for ever
  }
  long count = 0;
  if (!backward) {
    std::size_t p = text.find(searched, pos);
    while (p != std::string::npos && (max_count == 0 || count < max_count)) {
      text.replace(p, searched.size(), replacement);
      ++count;
      p = text.find(searched, p + replacement.size());
    }
  } else {
    std::size_t p = text.rfind(searched, pos);
    while (p != std::string::npos && (max_count == 0 || count < max_count)) {
      text.replace(p, searched.size(), replacement);
      ++count;
      if (p == 0) {
        break;
      }
      p = text.rfind(searched, p - 1);
    }
  }
  return count;
}

int conv_utf8_to_utf16(std::u16string &out, const char *text) {
  out.clear();
  try {
    for (;;) {
      long cp = 0;
      int len = 0;
      int ret = utf8::Codec8::decode_char(cp, text, len);
      if (ret != 0) {
        return ret;
      }
      if (cp == 0) {
        return 0;
      }
      char16_t buf[2];
      int out_len = 0;
      ret = utf16::Codec16<char16_t>::encode_char(buf, cp, out_len);
      if (ret != 0) {
        return ret;
      }
      out.append(buf, static_cast<std::size_t>(out_len));
      text += len;
    }
  } catch (const std::exception &) {
    KIV_LOG_ERR("conv_utf8_to_utf16(): Exception");
    return Err_EXCEPTION;
  }
}

int conv_utf16_to_utf8(std::string &out, const char16_t *text) {
  out.clear();
  try {
    for (;;) {
      long cp = 0;
      int len = 0;
      int ret = utf16::Codec16<char16_t>::decode_char(cp, text, len);
      if (ret != 0) {
        return ret;
      }
      if (cp == 0) {
        return 0;
      }
      char buf[4];
      int out_len = 0;
      ret = utf8::Codec8::encode_char(buf, cp, out_len);
      if (ret != 0) {
        return ret;
      }
      out.append(buf, static_cast<std::size_t>(out_len));
      text += len;
    }
  } catch (const std::exception &) {
    KIV_LOG_ERR("conv_utf16_to_utf8(): Exception");
    return Err_EXCEPTION;
  }
}

} // namespace kiv::txt
