#pragma once

// What the picture, font and control tests share: a buffer in memory, a
// pixel comparison and the APIC bytes they build their pictures and fonts
// from.

#include "sperl/RenderingBufferInterface.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace sperl::test {

// A rendering buffer in memory, every pixel `fill` to start with.
class MemBuffer : public sperl::RenderingBufferInterface {
public:
  MemBuffer(int w, int h, AlphaRGB fill = AlphaRGB{255, 255, 255, 9})
      : sperl::RenderingBufferInterface(Coord2D(w, h)), _pixels(static_cast<std::size_t>(w * h), fill) {}
  std::uint8_t *get_data_ptr() override { return &_pixels[0]._b; }
  void blit(const Coord2D &, const Coord2D &) override {}
  AlphaRGB &at(int x, int y) { return _pixels[static_cast<std::size_t>(y * get_size()._x + x)]; }

  std::vector<AlphaRGB> _pixels;
};

inline bool same(const AlphaRGB &a, const AlphaRGB &b) { return std::memcmp(&a, &b, 4) == 0; }

// A little-endian 32-bit field, as APIC resources hold them.
inline void put32(std::vector<std::uint8_t> &bytes, std::size_t pos, std::int32_t v) {
  for (int i = 0; i < 4; ++i) {
    bytes[pos + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
  }
}

// An APIC resource: header, palette at 36, pixels after it.
inline std::vector<std::uint8_t> make_apic(int kind, int bits, int w, int h, const std::vector<AlphaRGB> &palette,
                                           const std::vector<std::uint8_t> &pixels) {
  std::vector<std::uint8_t> bytes(36 + palette.size() * 4 + pixels.size());
  put32(bytes, 0, -1);
  put32(bytes, 4, 36);
  put32(bytes, 8, kind);
  put32(bytes, 12, bits);
  put32(bytes, 16, w);
  put32(bytes, 20, h);
  put32(bytes, 24, static_cast<std::int32_t>(palette.size()));
  put32(bytes, 28, static_cast<std::int32_t>(36 + palette.size() * 4));
  put32(bytes, 32, 36);
  if (!palette.empty()) {
    std::memcpy(bytes.data() + 36, palette.data(), palette.size() * 4);
  }
  if (!pixels.empty()) {
    std::memcpy(bytes.data() + 36 + palette.size() * 4, pixels.data(), pixels.size());
  }
  return bytes;
}

// A unicolour font: rows of coverage, the last row the separator.
inline std::vector<std::uint8_t> unicolor_apic(int w, int h, const std::vector<std::uint8_t> &coverage) {
  std::vector<std::uint8_t> bytes(36 + coverage.size());
  const std::int32_t header[9] = {-1, 36, 2, 0, w, h, 0, 36, 36};
  for (int i = 0; i < 9; ++i) {
    put32(bytes, static_cast<std::size_t>(i) * 4, header[i]);
  }
  std::memcpy(bytes.data() + 36, coverage.data(), coverage.size());
  return bytes;
}

} // namespace sperl::test
