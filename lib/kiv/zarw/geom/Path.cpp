#include "kiv/zarw/geom/Path.h"

#include <algorithm>
#include <cmath>

namespace kiv::zarw {

namespace {

// Past nine halvings a curve is flat enough: 2^9 = 512 points at most.
constexpr int MAX_SUBDIVISION_DEPTH = 9;
constexpr float MAX_FLATNESS = 0.25f;

Point midpoint(const Point &a, const Point &b) {
  return Point((a._x + b._x) * 0.5f, (a._y + b._y) * 0.5f);
}

} // namespace

void Path::widen_extent(const Point &p) {
  _min_x = std::min(_min_x, p._x);
  _min_y = std::min(_min_y, p._y);
  _max_x = std::max(_max_x, p._x);
  _max_y = std::max(_max_y, p._y);
}

void Path::set_extent(float min_x, float min_y, float max_x, float max_y) {
  _min_x = min_x;
  _min_y = min_y;
  _max_x = max_x;
  _max_y = max_y;
}

void Path::move_to(const Point &p) {
  _point_arr.assign(1, p);
  set_extent(p._x, p._y, p._x, p._y);
  _integral_bb_need_update_flag = true;
}

void Path::line_to(const Point &p) {
  if (_point_arr.empty()) {
    move_to(p);
    return;
  }
  _point_arr.push_back(p);
  widen_extent(p);
  _integral_bb_need_update_flag = true;
}

void Path::curve_to(const Point &p1, const Point &p2, const Point &p3) {
  if (_point_arr.empty()) {
    return;
  }
  const Point p0 = _point_arr.back();
  recursive_curve_subdivide(0, p0, p1, p2, p3);
  _integral_bb_need_update_flag = true;
}

void Path::recursive_curve_subdivide(int depth, const Point &p0, const Point &p1, const Point &p2,
                                     const Point &p3) {
  const float flatness = std::fabs(p0._x - 2.0f * p1._x + p2._x) + std::fabs(p0._y - 2.0f * p1._y + p2._y) +
                         std::fabs(p1._x - 2.0f * p2._x + p3._x) + std::fabs(p1._y - 2.0f * p2._y + p3._y);
  if (flatness > MAX_FLATNESS && depth < MAX_SUBDIVISION_DEPTH) {
    const Point m01 = midpoint(p0, p1);
    const Point m12 = midpoint(p1, p2);
    const Point m23 = midpoint(p2, p3);
    const Point m012 = midpoint(m01, m12);
    const Point m123 = midpoint(m12, m23);
    const Point m = midpoint(m012, m123);
    recursive_curve_subdivide(depth + 1, p0, m01, m012, m);
    recursive_curve_subdivide(depth + 1, m, m123, m23, p3);
    return;
  }
  _point_arr.push_back(p3);
  widen_extent(p3);
}

void Path::close() {
  if (_point_arr.empty() || _closed_flag) {
    return;
  }
  const Point first = _point_arr.front();
  _point_arr.push_back(first);
  _closed_flag = true;
  _integral_bb_need_update_flag = true;
}

void Path::clear() {
  _point_arr.clear();
  set_extent(0.0f, 0.0f, 0.0f, 0.0f);
  _closed_flag = false;
  _integral_bb_need_update_flag = true;
  _integral_bounding_box = Rect::_zero;
}

const Rect &Path::get_integral_bounding_box() const {
  if (_integral_bb_need_update_flag) {
    const float x0 = std::floor(_min_x - 1.0f);
    const float y0 = std::floor(_min_y - 1.0f);
    const float x1 = std::ceil(_max_x + 1.0f);
    const float y1 = std::ceil(_max_y + 1.0f);
    _integral_bounding_box = Rect(x0, y0, x1 - x0, y1 - y0);
    _integral_bb_need_update_flag = false;
  }
  return _integral_bounding_box;
}

bool Path::is_in(const Point &p, float width) const {
  Rect box = get_integral_bounding_box();
  box._origin -= Point(width, width);
  box._size += Size(2.0f * width, 2.0f * width);
  if (!box.contains(p)) {
    return false;
  }
  const float width_sqr = width * width;
  for (size_t i = 1; i < _point_arr.size(); ++i) {
    const Point &start = _point_arr[i - 1];
    const Point d = _point_arr[i] - start;
    if (d._x == 0.0f && d._y == 0.0f) {
      continue;
    }
    const Point v = p - start;
    const float dot = v._x * d._x + v._y * d._y;
    const float d_sqr = d._x * d._x + d._y * d._y;
    if (dot < 0.0f || dot > d_sqr) {
      continue;
    }
    const float f = dot / d_sqr;
    const float ex = v._x - f * d._x;
    const float ey = v._y - f * d._y;
    if (ex * ex + ey * ey <= width_sqr) {
      return true;
    }
  }
  return false;
}

void Path::make_rect(Path &path, const Rect &r) {
  const float x = r._origin._x;
  const float y = r._origin._y;
  const float right = r.get_right();
  const float bottom = r.get_bottom();
  path._point_arr = {Point(x, y), Point(right, y), Point(right, bottom), Point(x, bottom), Point(x, y)};
  // From the corners, so that a rectangle of negative size keeps min <= max.
  path.set_extent(std::min(x, right), std::min(y, bottom), std::max(x, right), std::max(y, bottom));
  path._integral_bb_need_update_flag = true;
  path.get_integral_bounding_box();
}

void Path::make_ellipse(Path &path, const Rect &r) {
  const float x = r._origin._x;
  const float y = r._origin._y;
  const float w = r._size._width;
  const float h = r._size._height;
  path._point_arr.clear();
  path._integral_bb_need_update_flag = true;

  // One vertex per 16 square pixels; the area is bounded before it becomes
  // an int, and the count before it becomes memory.
  const float area = std::floor(w * h);
  if (!(area >= 0.0f)) {
    path.set_extent(0.0f, 0.0f, 0.0f, 0.0f);
    path.get_integral_bounding_box();
    return;
  }
  int n = (area >= float(MAX_ELLIPSE_POINTS) * 16.0f) ? MAX_ELLIPSE_POINTS : (static_cast<int>(area) >> 4);
  // Fewer than five vertices would leave no step (one) or a degenerate outline.
  if (n < 5) {
    n = 5;
  }

  const float step = 6.2831855f / float(n - 1);
  const float half_step_sin = std::sin(step * 0.5f);
  const float e = 2.0f * half_step_sin * half_step_sin;
  const float s = std::sin(step);
  float co = 1.0f;
  float si = 0.0f;
  path._point_arr.reserve(size_t(n) + 1);
  for (int i = 0; i < n; ++i) {
    const float next_co = co - (si * s + e * co);
    const float next_si = si - (e * si - s * co);
    co = next_co;
    si = next_si;
    path._point_arr.emplace_back((co * 0.5f + 0.5f) * w + x, (si * 0.5f + 0.5f) * h + y);
  }
  const Point first = path._point_arr.front();
  path._point_arr.push_back(first);
  path.set_extent(std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h));
  path.get_integral_bounding_box();
}

} // namespace kiv::zarw
