#pragma once

#include <cstdint>
#include <cstring>

namespace basic {

// Big-endian fields of the framework's binary formats (program records, bank
// images, DVPB files, state-chunk records).
inline std::uint32_t read_be_u32(const std::uint8_t *p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}
inline std::int32_t read_be_i32(const std::uint8_t *p) { return static_cast<std::int32_t>(read_be_u32(p)); }
inline std::int16_t read_be_i16(const std::uint8_t *p) {
  return static_cast<std::int16_t>((std::uint16_t(p[0]) << 8) | std::uint16_t(p[1]));
}
inline float read_be_f32(const std::uint8_t *p) {
  const std::uint32_t bits = read_be_u32(p);
  float f = 0;
  std::memcpy(&f, &bits, sizeof(f));
  return f;
}

inline void write_be_u32(std::uint8_t *p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}
inline void write_be_i32(std::uint8_t *p, std::int32_t v) { write_be_u32(p, static_cast<std::uint32_t>(v)); }
inline void write_be_i16(std::uint8_t *p, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  p[0] = static_cast<std::uint8_t>(u >> 8);
  p[1] = static_cast<std::uint8_t>(u);
}
inline void write_be_f32(std::uint8_t *p, float f) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof(bits));
  write_be_u32(p, bits);
}

} // namespace basic
