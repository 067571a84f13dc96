#pragma once

#include "sperl/Coord2D.h"

#include <cstdint>

namespace sperl {

// A pixel rectangle; right and down are exclusive.
class Rect {
public:
  Rect() = default;
  Rect(std::int32_t left, std::int32_t up, std::int32_t right, std::int32_t down)
      : _left(left), _up(up), _right(right), _down(down) {}
  Rect(const Coord2D &up_left, const Coord2D &down_right)
      : _left(up_left._x), _up(up_left._y), _right(down_right._x), _down(down_right._y) {}

  bool operator==(const Rect &other) const = default;

  // Sends to everything (ShowObject, Disconnecting).
  static Rect whole_area() { return Rect(-32000, -32000, 32000, 32000); }

  std::int32_t _left = 0;
  std::int32_t _up = 0;
  std::int32_t _right = 0;
  std::int32_t _down = 0;
};

} // namespace sperl
