#include "kiv/util/Base64.h"

#include <array>
#include <stdexcept>

namespace kiv::util {

namespace {

constexpr char k_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<signed char, 256> make_values() {
  std::array<signed char, 256> v{};
  for (auto &e : v) {
    e = -1;
  }
  for (int i = 0; i < 64; ++i) {
    v[static_cast<unsigned char>(k_alphabet[i])] = static_cast<signed char>(i);
  }
  return v;
}

constexpr std::array<signed char, 256> k_values = make_values();

bool is_skipped(char c) {
  return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '=';
}

} // namespace

void Base64::insert_cr_if_needed(std::string &out, int &count, int line_len, std::string_view line_end) {
  if (line_len > 0 && count == line_len) {
    out.append(line_end);
    count = 0;
  }
  ++count;
}

void Base64::encode(std::string &out, const std::uint8_t *data, std::size_t size, int line_len,
                    std::string_view line_end) {
  const std::size_t nbr_char = (size + 2) / 3 * 4;
  if (line_len <= 0) {
    // No line ends: the groups go straight into room made once.
    const std::size_t start = out.size();
    out.resize(start + nbr_char);
    char *dst = out.data() + start;
    std::size_t i = 0;
    for (; size - i >= 3; i += 3) {
      const std::uint32_t g = std::uint32_t{data[i]} << 16 | std::uint32_t{data[i + 1]} << 8 | data[i + 2];
      *dst++ = k_alphabet[g >> 18 & 0x3F];
      *dst++ = k_alphabet[g >> 12 & 0x3F];
      *dst++ = k_alphabet[g >> 6 & 0x3F];
      *dst++ = k_alphabet[g & 0x3F];
    }
    if (size - i == 2) {
      const std::uint32_t g = std::uint32_t{data[i]} << 16 | std::uint32_t{data[i + 1]} << 8;
      *dst++ = k_alphabet[g >> 18 & 0x3F];
      *dst++ = k_alphabet[g >> 12 & 0x3F];
      *dst++ = k_alphabet[g >> 6 & 0x3F];
      *dst++ = '=';
    } else if (size - i == 1) {
      const std::uint32_t g = std::uint32_t{data[i]} << 16;
      *dst++ = k_alphabet[g >> 18 & 0x3F];
      *dst++ = k_alphabet[g >> 12 & 0x3F];
      *dst++ = '=';
      *dst++ = '=';
    }
    return;
  }
  out.reserve(out.size() + nbr_char + nbr_char / static_cast<std::size_t>(line_len) * line_end.size());
  int count = 0;
  auto put = [&](int value) {
    insert_cr_if_needed(out, count, line_len, line_end);
    out.push_back(encode_digit(value));
  };
  auto pad = [&] {
    insert_cr_if_needed(out, count, line_len, line_end);
    out.push_back('=');
  };

  std::size_t i = 0;
  for (; size - i >= 3; i += 3) {
    const std::uint32_t g = std::uint32_t{data[i]} << 16 | std::uint32_t{data[i + 1]} << 8 | data[i + 2];
    put(g >> 18 & 0x3F);
    put(g >> 12 & 0x3F);
    put(g >> 6 & 0x3F);
    put(g & 0x3F);
  }
  if (size - i == 2) {
    const std::uint32_t g = std::uint32_t{data[i]} << 16 | std::uint32_t{data[i + 1]} << 8;
    put(g >> 18 & 0x3F);
    put(g >> 12 & 0x3F);
    put(g >> 6 & 0x3F);
    pad();
  } else if (size - i == 1) {
    const std::uint32_t g = std::uint32_t{data[i]} << 16;
    put(g >> 18 & 0x3F);
    put(g >> 12 & 0x3F);
    pad();
    pad();
  }
}

void Base64::encode(std::string &out, const std::vector<std::uint8_t> &data, int line_len,
                    std::string_view line_end) {
  encode(out, data.data(), data.size(), line_len, line_end);
}

void Base64::decode(std::vector<std::uint8_t> &out, std::string_view in) {
  int group[4];
  int n = 0;
  for (const char c : in) {
    if (is_skipped(c)) {
      continue;
    }
    group[n++] = decode_char(c);
    if (n == 4) {
      out.push_back(static_cast<std::uint8_t>(group[0] << 2 | group[1] >> 4));
      out.push_back(static_cast<std::uint8_t>((group[1] & 0xF) << 4 | group[2] >> 2));
      out.push_back(static_cast<std::uint8_t>((group[2] & 0x3) << 6 | group[3]));
      n = 0;
    }
  }
  // The bits below the last whole byte of a short final group must be 0.
  if ((n == 3 && (group[2] & 0x3) != 0) || (n == 2 && (group[1] & 0xF) != 0)) {
    throw std::runtime_error("kiv::util::Base64::decode(): Source is not padded correctly: 0 bits pad on last digit.");
  }
  if (n >= 2) {
    out.push_back(static_cast<std::uint8_t>(group[0] << 2 | group[1] >> 4));
  }
  if (n == 3) {
    out.push_back(static_cast<std::uint8_t>((group[1] & 0xF) << 4 | group[2] >> 2));
  }
}

char Base64::encode_digit(int value) {
  return k_alphabet[value & 0x3F];
}

int Base64::decode_char(char c) {
  const int v = k_values[static_cast<unsigned char>(c)];
  if (v < 0) {
    throw std::runtime_error("kiv::util::Base64::decode_char(): Invalid character in base64 source.");
  }
  return v;
}

} // namespace kiv::util
