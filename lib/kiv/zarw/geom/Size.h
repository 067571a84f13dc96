#pragma once

// An extent in pixels, also used as a displacement vector.

#include "kiv/zarw/geom/Point.h"

namespace kiv::zarw {

class Size {
public:
  static const Size _zero;
  // The largest finite float in both dimensions.
  static const Size _infinity;

  constexpr Size() = default;
  constexpr Size(float width, float height) : _width(width), _height(height) {}

  Size &operator+=(const Size &other) {
    _width += other._width;
    _height += other._height;
    return *this;
  }
  Size &operator-=(const Size &other) {
    _width -= other._width;
    _height -= other._height;
    return *this;
  }
  Size &operator+=(const Point &other) {
    _width += other._x;
    _height += other._y;
    return *this;
  }
  Size &operator-=(const Point &other) {
    _width -= other._x;
    _height -= other._y;
    return *this;
  }
  Size &operator*=(float factor) {
    _width *= factor;
    _height *= factor;
    return *this;
  }

  constexpr Size operator-() const { return Size(-_width, -_height); }

  constexpr bool operator==(const Size &other) const {
    return _width == other._width && _height == other._height;
  }
  constexpr bool operator!=(const Size &other) const { return !(*this == other); }
  // Width first, then height.
  constexpr bool operator<(const Size &other) const {
    return _width < other._width || (_width == other._width && _height < other._height);
  }

  // A negative dimension; a zero size is not null.
  constexpr bool is_null() const { return _width < 0.0f || _height < 0.0f; }
  constexpr bool is_empty() const { return _width <= 0.0f || _height <= 0.0f; }
  bool is_infinite() const;

  float norm_1() const;
  float norm_2() const;
  constexpr float norm_2_sqr() const { return _width * _width + _height * _height; }
  // About 1 / norm_2 (one Newton step from a bit-pattern guess, relative
  // error below 0.2 %); exactly 1 for a unit norm.
  float inv_norm_2() const;

  void lower_integral();
  void upper_integral();
  void nearest_integral();

  float _width = 0.0f;
  float _height = 0.0f;
};

inline constexpr Size Size::_zero{};
inline constexpr Size Size::_infinity{3.4028235e38f, 3.4028235e38f};

inline Point &Point::operator+=(const Size &delta) {
  _x += delta._width;
  _y += delta._height;
  return *this;
}

inline Point &Point::operator-=(const Size &delta) {
  _x -= delta._width;
  _y -= delta._height;
  return *this;
}

inline Point operator+(Point p, const Size &s) { return p += s; }
inline Point operator-(Point p, const Size &s) { return p -= s; }
inline Size operator+(Size a, const Size &b) { return a += b; }
inline Size operator-(Size a, const Size &b) { return a -= b; }
inline Size operator+(Size s, const Point &p) { return s += p; }
inline Size operator-(Size s, const Point &p) { return s -= p; }
inline Size operator*(Size s, float factor) { return s *= factor; }
inline Size operator*(float factor, Size s) { return s *= factor; }

Size lower_integral(Size s);
Size upper_integral(Size s);
Size nearest_integral(Size s);

} // namespace kiv::zarw
