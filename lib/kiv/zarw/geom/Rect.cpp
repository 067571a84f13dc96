#include "kiv/zarw/geom/Rect.h"

#include <algorithm>
#include <cmath>

namespace kiv::zarw {

namespace {

// Truncation towards zero that stays defined for any float.
int32_t trunc_saturated(float v) {
  if (!(v == v)) {
    return 0;
  }
  if (v <= -2147483648.0f) {
    return INT32_MIN;
  }
  if (v >= 2147483648.0f) {
    return INT32_MAX;
  }
  return static_cast<int32_t>(v);
}

} // namespace

Rect &Rect::operator+=(const Margin &m) {
  _origin._x -= m._left;
  _origin._y -= m._top;
  _size._width += m._left + m._right;
  _size._height += m._top + m._bottom;
  return *this;
}

Rect &Rect::operator-=(const Margin &m) {
  _origin._x += m._left;
  _origin._y += m._top;
  _size._width -= m._left + m._right;
  _size._height -= m._top + m._bottom;
  return *this;
}

bool Rect::contains(const Point &p) const {
  return _origin._x <= p._x && p._x < get_right() && _origin._y <= p._y && p._y < get_bottom();
}

bool Rect::contains(const Rect &r) const {
  return (*this & r) == r;
}

Rect &Rect::operator&=(const Rect &r) {
  const float left = std::max(get_left(), r.get_left());
  const float top = std::max(get_top(), r.get_top());
  const float right = std::min(get_right(), r.get_right());
  const float bottom = std::min(get_bottom(), r.get_bottom());
  *this = Rect(left, top, right - left, bottom - top);
  return *this;
}

Rect &Rect::operator|=(const Rect &r) {
  const float left = std::min(get_left(), r.get_left());
  const float top = std::min(get_top(), r.get_top());
  const float right = std::max(get_right(), r.get_right());
  const float bottom = std::max(get_bottom(), r.get_bottom());
  *this = Rect(left, top, right - left, bottom - top);
  return *this;
}

void Rect::accumulate(const Rect &r) {
  if (r.is_empty()) {
    return;
  }
  if (is_empty()) {
    *this = r;
  } else {
    *this |= r;
  }
}

bool Rect::is_intersecting(const Rect &r) const {
  const Rect i = *this & r;
  return i._size._width > 0.0f && i._size._height > 0.0f;
}

bool are_intersecting(const Rect &a, const Rect &b) {
  const Rect i = a & b;
  return i._size._width >= 0.0f && i._size._height >= 0.0f;
}

bool Rect::operator<(const Rect &other) const {
  if (_origin != other._origin) {
    return _origin < other._origin;
  }
  return _size < other._size;
}

void Rect::round() {
  const float x = std::floor(_origin._x + 0.5f);
  const float y = std::floor(_origin._y + 0.5f);
  const float right = std::floor(get_right() + 0.5f);
  const float bottom = std::floor(get_bottom() + 0.5f);
  *this = Rect(x, y, right - x, bottom - y);
}

void Rect::integral() {
  const float x = std::floor(_origin._x);
  const float y = std::floor(_origin._y);
  const float right = std::ceil(get_right());
  const float bottom = std::ceil(get_bottom());
  *this = Rect(x, y, right - x, bottom - y);
}

Rect integral(Rect r) {
  r.integral();
  return r;
}

Rect Rect::standardize() const {
  Rect r = *this;
  if (r._size._width < 0.0f) {
    r._origin._x += r._size._width;
    r._size._width = -r._size._width;
  }
  if (r._size._height < 0.0f) {
    r._origin._y += r._size._height;
    r._size._height = -r._size._height;
  }
  return r;
}

Rect standardize(const Rect &r) {
  return r.standardize();
}

Point Rect::get_barycenter(float rx, float ry) const {
  return Point(_origin._x + _size._width * rx, _origin._y + _size._height * ry);
}

Rect Rect::from_RECT(const RECT &r) {
  // The differences in 64 bits: two int32 edges may lie 2^32 apart.
  return Rect(float(r.left), float(r.top), float(int64_t(r.right) - r.left), float(int64_t(r.bottom) - r.top));
}

RECT Rect::to_RECT() const {
  RECT r;
  r.left = trunc_saturated(_origin._x);
  r.top = trunc_saturated(_origin._y);
  r.right = trunc_saturated(get_right());
  r.bottom = trunc_saturated(get_bottom());
  return r;
}

} // namespace kiv::zarw
