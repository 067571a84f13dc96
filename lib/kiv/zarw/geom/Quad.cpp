#include "kiv/zarw/geom/Quad.h"

#include <algorithm>
#include <cmath>

namespace kiv::zarw {

namespace {

constexpr float TOLERANCE = 0.01f;

bool is_near_zero(float v) {
  return std::fabs(v) < TOLERANCE;
}

Rect bounds_of(const Point *pt_arr, int nbr_pt) {
  float min_x = pt_arr[0]._x;
  float min_y = pt_arr[0]._y;
  float max_x = min_x;
  float max_y = min_y;
  for (int i = 1; i < nbr_pt; ++i) {
    min_x = std::min(min_x, pt_arr[i]._x);
    min_y = std::min(min_y, pt_arr[i]._y);
    max_x = std::max(max_x, pt_arr[i]._x);
    max_y = std::max(max_y, pt_arr[i]._y);
  }
  return Rect(min_x, min_y, max_x - min_x, max_y - min_y);
}

} // namespace

Quad::Quad() = default;

Quad::Quad(const Rect &r)
    : _pt_arr{r._origin, r._origin + Size(r._size._width, 0.0f), r._origin + r._size,
              r._origin + Size(0.0f, r._size._height)} {}

Quad::Quad(const Point &p0, const Point &p1, const Point &p2, const Point &p3) {
  set(p0, p1, p2, p3);
}

void Quad::set(const Point &p0, const Point &p1, const Point &p2, const Point &p3) {
  _is_rect_flag = false;
  _is_affine_flag = false;
  _pt_arr[0] = p0;
  _pt_arr[1] = p1;
  _pt_arr[2] = p2;
  _pt_arr[3] = p3;
  const Point first_edge = p1 - p0;
  const Point opposite_edge = p2 - p3;
  if (!is_near_zero(first_edge._x - opposite_edge._x) || !is_near_zero(first_edge._y - opposite_edge._y)) {
    return;
  }
  _is_affine_flag = true;
  const Point second_edge = p2 - p1;
  _is_rect_flag = (is_near_zero(first_edge._y) && is_near_zero(second_edge._x)) ||
                  (is_near_zero(first_edge._x) && is_near_zero(second_edge._y));
}

void Quad::get_affine_transformation(float &x0, float &y0, float &x1, float &y1, float &x3, float &y3) const {
  x0 = _pt_arr[0]._x;
  y0 = _pt_arr[0]._y;
  x1 = _pt_arr[1]._x;
  y1 = _pt_arr[1]._y;
  x3 = _pt_arr[3]._x;
  y3 = _pt_arr[3]._y;
}

void Quad::get_rect(Rect &r) const {
  r = bounds_of(_pt_arr, 3);
}

void Quad::get_bounding_box(Rect &r) const {
  if (_is_rect_flag) {
    get_rect(r);
  } else {
    r = bounds_of(_pt_arr, 4);
  }
}

} // namespace kiv::zarw
