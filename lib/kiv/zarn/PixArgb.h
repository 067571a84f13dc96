#pragma once

#include <cstdint>
#include <type_traits>

namespace kiv::zarn {

class PixArgbBE;

// The pixel of every bitmap and texture: bytes b, g, r, a in memory, so a
// little-endian 32-bit read gives 0xAARRGGBB. A trivial type: PixArgbLE() is
// transparent black, so arrays of it are zeroed in one pass.
class PixArgbLE {
public:
  PixArgbLE() = default;
  PixArgbLE(int a, int r, int g, int b)
      : _b(static_cast<uint8_t>(b)), _g(static_cast<uint8_t>(g)), _r(static_cast<uint8_t>(r)),
        _a(static_cast<uint8_t>(a)) {}
  PixArgbLE &operator=(const PixArgbBE &other);

  uint32_t word() const {
    return static_cast<uint32_t>(_a) << 24 | static_cast<uint32_t>(_r) << 16 |
           static_cast<uint32_t>(_g) << 8 | _b;
  }
  bool operator==(const PixArgbLE &other) const { return word() == other.word(); }
  bool operator!=(const PixArgbLE &other) const { return !(*this == other); }

  uint8_t _b;
  uint8_t _g;
  uint8_t _r;
  uint8_t _a;
};

// The same channels in PNG row order: a, r, g, b in memory.
class PixArgbBE {
public:
  PixArgbBE() = default;
  PixArgbBE(int a, int r, int g, int b)
      : _a(static_cast<uint8_t>(a)), _r(static_cast<uint8_t>(r)), _g(static_cast<uint8_t>(g)),
        _b(static_cast<uint8_t>(b)) {}

  uint8_t _a = 0;
  uint8_t _r = 0;
  uint8_t _g = 0;
  uint8_t _b = 0;
};

inline PixArgbLE &PixArgbLE::operator=(const PixArgbBE &other) {
  _a = other._a;
  _r = other._r;
  _g = other._g;
  _b = other._b;
  return *this;
}

static_assert(sizeof(PixArgbLE) == 4 && sizeof(PixArgbBE) == 4);
static_assert(std::is_trivial_v<PixArgbLE>);

} // namespace kiv::zarn
