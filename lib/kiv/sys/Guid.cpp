#include "kiv/sys/Guid.h"

#include "kiv/odbg/Log.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace kiv::sys {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return 0; // not a digit: the byte means nothing, as documented
}

} // namespace

Guid::Guid(const GuidArray &bytes) : _guid_array(bytes) {}

void Guid::generate() {
  GuidArray bytes{};
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      // Never hand out a predictable identifier.
      const int err = errno;
      KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "Guid::generate(): Cannot get random bytes, error code 0x%1rm8w0X%.",
              err);
      throw std::runtime_error("kiv::sys::Guid::generate(): Cannot get random bytes.");
    }
    got += static_cast<std::size_t>(n);
  }
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
  _guid_array = bytes;
}

std::string Guid::to_string(bool upper_case, bool hyphens) const {
  const char *const digits = upper_case ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string text;
  text.reserve(NUM_BYTES * 2 + 4);
  for (int i = 0; i < NUM_BYTES; ++i) {
    if (hyphens && (i == 4 || i == 6 || i == 8 || i == 10)) {
      text += '-';
    }
    text += digits[_guid_array[i] >> 4];
    text += digits[_guid_array[i] & 0x0F];
  }
  return text;
}

void Guid::from_string(const std::string &text) {
  std::size_t pos = 0;
  int byte_idx = 0;
  while (byte_idx < NUM_BYTES && pos < text.size()) {
    if (text[pos] == '-') {
      ++pos;
      continue;
    }
    if (pos + 1 >= text.size()) {
      break; // half a pair
    }
    _guid_array[byte_idx] = static_cast<std::uint8_t>((hex_value(text[pos]) << 4) | hex_value(text[pos + 1]));
    ++byte_idx;
    pos += 2;
  }
}

} // namespace kiv::sys
