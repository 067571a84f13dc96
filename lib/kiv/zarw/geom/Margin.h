#pragma once

// The extents of a border around a box, in pixels.

namespace kiv::zarw {

class Rect;

class Margin {
public:
  static const Margin _zero;

  constexpr Margin() = default;
  constexpr Margin(float left, float top, float right, float bottom)
      : _left(left), _top(top), _right(right), _bottom(bottom) {}
  // The inverse of Rect(Margin); defined in Rect.h.
  explicit Margin(const Rect &r);

  Margin &operator+=(const Margin &other) {
    _left += other._left;
    _top += other._top;
    _right += other._right;
    _bottom += other._bottom;
    return *this;
  }
  Margin &operator-=(const Margin &other) {
    _left -= other._left;
    _top -= other._top;
    _right -= other._right;
    _bottom -= other._bottom;
    return *this;
  }

  constexpr bool operator==(const Margin &other) const {
    return _left == other._left && _top == other._top && _right == other._right && _bottom == other._bottom;
  }
  constexpr bool operator!=(const Margin &other) const { return !(*this == other); }
  // Left, top, right, then bottom.
  bool operator<(const Margin &other) const;

  constexpr bool is_none() const { return *this == Margin(); }

  // Each side becomes floor(v + 0.5).
  void round();
  // Left and top floored, right and bottom raised: the margin never shrinks.
  void integral();

  float _left = 0.0f;
  float _top = 0.0f;
  float _right = 0.0f;
  float _bottom = 0.0f;
};

inline constexpr Margin Margin::_zero{};

inline Margin operator+(Margin a, const Margin &b) { return a += b; }
inline Margin operator-(Margin a, const Margin &b) { return a -= b; }

Margin integral(Margin m);

} // namespace kiv::zarw

// Rectangles and margins convert into each other, so either header gives both.
#include "kiv/zarw/geom/Rect.h"
