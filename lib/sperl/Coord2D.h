#pragma once

#include <cstdint>

namespace sperl {

// A point or a size in pixels.
class Coord2D {
public:
  Coord2D() = default;
  Coord2D(std::int32_t x, std::int32_t y) : _x(x), _y(y) {}

  bool operator==(const Coord2D &other) const = default;

  std::int32_t _x = 0;
  std::int32_t _y = 0;
};

} // namespace sperl
