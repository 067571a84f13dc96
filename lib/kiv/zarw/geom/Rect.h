#pragma once

// An axis-aligned rectangle: the top-left corner and a size. The right and
// bottom edges are origin + size and are never stored; a negative size is
// kept as it is (see standardize).

#include "kiv/zarw/geom/Margin.h"
#include "kiv/zarw/geom/Point.h"
#include "kiv/zarw/geom/Size.h"

#include <cstdint>

namespace kiv::zarw {

// The platform rectangle of four signed 32-bit edges.
struct RECT {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

class Rect {
public:
  static const Rect _zero;
  // Start value of a union: the first union with any rectangle yields it.
  static const Rect _union_stable;
  // Start value of an intersection.
  static const Rect _intersection_stable;
  // A clip that covers everything (finite: not is_infinite).
  static const Rect _infinity;

  constexpr Rect() = default;
  constexpr Rect(const Point &origin, const Size &size) : _origin(origin), _size(size) {}
  constexpr Rect(float x, float y, float width, float height) : _origin(x, y), _size(width, height) {}
  // The box reaching m._left left of x = 0, m._right right of it (likewise
  // for y).
  explicit constexpr Rect(const Margin &m)
      : _origin(-m._left, -m._top), _size(m._left + m._right, m._top + m._bottom) {}

  // Translations: a Size acts as a displacement too.
  Rect &operator+=(const Point &delta) {
    _origin += delta;
    return *this;
  }
  Rect &operator-=(const Point &delta) {
    _origin -= delta;
    return *this;
  }
  Rect &operator+=(const Size &delta) {
    _origin += delta;
    return *this;
  }
  Rect &operator-=(const Size &delta) {
    _origin -= delta;
    return *this;
  }
  // Grows outwards by the margin; -= shrinks by it.
  Rect &operator+=(const Margin &m);
  Rect &operator-=(const Margin &m);

  constexpr float get_left() const { return _origin._x; }
  constexpr float get_top() const { return _origin._y; }
  constexpr float get_right() const { return _origin._x + _size._width; }
  constexpr float get_bottom() const { return _origin._y + _size._height; }
  // Move the origin only: the opposite edge moves along.
  void set_left(float v) { _origin._x = v; }
  void set_top(float v) { _origin._y = v; }
  // Change the size only.
  void set_right(float v) { _size._width = v - _origin._x; }
  void set_bottom(float v) { _size._height = v - _origin._y; }

  constexpr bool is_null() const { return _size.is_null(); }
  constexpr bool is_empty() const { return _size.is_empty(); }
  bool is_infinite() const { return _size.is_infinite(); }

  // Half-open: left and top edges inside, right and bottom edges outside.
  bool contains(const Point &p) const;
  // The intersection with r equals r exactly.
  bool contains(const Rect &r) const;

  // Intersection (size may come out zero or negative, never clamped).
  Rect &operator&=(const Rect &r);
  // Bounding union; an empty operand still counts.
  Rect &operator|=(const Rect &r);
  // Union that skips empty rectangles.
  void accumulate(const Rect &r);
  // Overlap of positive width and height; touching is not intersecting
  // (are_intersecting counts it).
  bool is_intersecting(const Rect &r) const;

  constexpr bool operator==(const Rect &other) const { return _origin == other._origin && _size == other._size; }
  constexpr bool operator!=(const Rect &other) const { return !(*this == other); }
  // Origin first, then size.
  bool operator<(const Rect &other) const;

  // Each edge to the nearest integer, halves up (edges, not the size).
  void round();
  // The smallest integral rectangle covering this one.
  void integral();
  // The same area with a non-negative size.
  Rect standardize() const;
  // origin + (width * rx, height * ry); (0.5, 0.5) is the centre.
  Point get_barycenter(float rx, float ry) const;

  static Rect from_RECT(const RECT &r);
  // Edges truncated towards zero, saturated to the int32 range (NaN gives 0).
  RECT to_RECT() const;

  Point _origin;
  Size _size;
};

inline constexpr Rect Rect::_zero{};
inline constexpr Rect Rect::_union_stable{1e34f, 1e34f, -2e34f, -2e34f};
inline constexpr Rect Rect::_intersection_stable{-1e34f, -1e34f, 2e34f, 2e34f};
inline constexpr Rect Rect::_infinity{-1e34f, -1e34f, 2e34f, 2e34f};

inline Rect operator+(Rect r, const Point &delta) { return r += delta; }
inline Rect operator-(Rect r, const Point &delta) { return r -= delta; }
inline Rect operator+(Rect r, const Size &delta) { return r += delta; }
inline Rect operator-(Rect r, const Size &delta) { return r -= delta; }
inline Rect operator&(Rect a, const Rect &b) { return a &= b; }
inline Rect operator|(Rect a, const Rect &b) { return a |= b; }

// Overlap of width and height >= 0: rectangles sharing an edge or a corner
// count.
bool are_intersecting(const Rect &a, const Rect &b);
Rect integral(Rect r);
Rect standardize(const Rect &r);

inline Margin::Margin(const Rect &r)
    : _left(-r._origin._x), _top(-r._origin._y), _right(r.get_right()), _bottom(r.get_bottom()) {}

} // namespace kiv::zarw
