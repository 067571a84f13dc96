#pragma once

// Byte-by-byte construction of RIFF/WAVE files for the tests.

#include <cstdint>
#include <fstream>
#include <string>

namespace kiv::mesk::test {

inline void put_u16(std::string &s, unsigned v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char((v >> 8) & 0xFF));
}

inline void put_u32(std::string &s, std::uint32_t v) {
  put_u16(s, v & 0xFFFF);
  put_u16(s, v >> 16);
}

inline std::uint32_t get_u32(const std::string &s, std::size_t pos) {
  return std::uint32_t(std::uint8_t(s[pos])) | std::uint32_t(std::uint8_t(s[pos + 1])) << 8 |
         std::uint32_t(std::uint8_t(s[pos + 2])) << 16 | std::uint32_t(std::uint8_t(s[pos + 3])) << 24;
}

inline unsigned get_u16(const std::string &s, std::size_t pos) {
  return unsigned(std::uint8_t(s[pos])) | unsigned(std::uint8_t(s[pos + 1])) << 8;
}

// A chunk with the given length field (by default the payload's size),
// followed by a pad byte when asked.
inline std::string chunk(const char *id, const std::string &payload, bool pad = false, std::int64_t len = -1) {
  std::string s(id, 4);
  put_u32(s, std::uint32_t(len < 0 ? std::int64_t(payload.size()) : len));
  s += payload;
  if (pad) {
    s.push_back('\0');
  }
  return s;
}

// A "fmt " chunk; extra bytes follow the 16 standard ones.
inline std::string fmt_chunk(unsigned tag, unsigned nbr_chn, std::uint32_t rate, unsigned block_align, unsigned bits,
                             const std::string &extra = std::string()) {
  std::string p;
  put_u16(p, tag);
  put_u16(p, nbr_chn);
  put_u32(p, rate);
  put_u32(p, rate * block_align);
  put_u16(p, block_align);
  put_u16(p, bits);
  p += extra;
  return chunk("fmt ", p);
}

inline std::string riff(const std::string &chunks) {
  std::string s("RIFF");
  put_u32(s, std::uint32_t(chunks.size() + 4));
  s += "WAVE";
  s += chunks;
  return s;
}

inline void write_bytes(const std::string &path, const std::string &bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), std::streamsize(bytes.size()));
}

} // namespace kiv::mesk::test
