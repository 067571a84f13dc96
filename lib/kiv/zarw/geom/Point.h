#pragma once

// A position in pixels of a view: x grows to the right, y downwards.

namespace kiv::zarw {

class Size;

class Point {
public:
  static const Point _zero;

  constexpr Point() = default;
  constexpr Point(float x, float y) : _x(x), _y(y) {}

  Point &operator+=(const Point &other) {
    _x += other._x;
    _y += other._y;
    return *this;
  }
  Point &operator-=(const Point &other) {
    _x -= other._x;
    _y -= other._y;
    return *this;
  }
  // With a Size, which then acts as a displacement; defined in Size.h.
  Point &operator+=(const Size &delta);
  Point &operator-=(const Size &delta);

  constexpr Point operator-() const { return Point(-_x, -_y); }

  // Exact float equality.
  constexpr bool operator==(const Point &other) const { return _x == other._x && _y == other._y; }
  constexpr bool operator!=(const Point &other) const { return !(*this == other); }
  // x first, then y.
  constexpr bool operator<(const Point &other) const {
    return _x < other._x || (_x == other._x && _y < other._y);
  }

  void lower_integral();
  void upper_integral();
  // Each coordinate becomes floor(v + 0.5).
  void nearest_integral();

  float _x = 0.0f;
  float _y = 0.0f;
};

inline constexpr Point Point::_zero{};

inline Point operator+(Point a, const Point &b) { return a += b; }
inline Point operator-(Point a, const Point &b) { return a -= b; }

Point lower_integral(Point p);
Point upper_integral(Point p);
Point nearest_integral(Point p);

} // namespace kiv::zarw

// Points and sizes mix in operators, so either header gives both.
#include "kiv/zarw/geom/Size.h"
