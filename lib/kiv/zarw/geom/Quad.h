#pragma once

// A general quadrilateral of four points, classified when set: a
// parallelogram (affine: the unit square maps onto it) and, further, an
// axis-aligned rectangle. For a rectangle the points run top-left,
// top-right, bottom-right, bottom-left.

#include "kiv/zarw/geom/Point.h"
#include "kiv/zarw/geom/Rect.h"

namespace kiv::zarw {

class Quad {
public:
  // Four zero points; both flags set.
  Quad();
  // The rectangle's corners; both flags set, whatever the size's sign.
  explicit Quad(const Rect &r);
  Quad(const Point &p0, const Point &p1, const Point &p2, const Point &p3);
  Quad(const Quad &) = default;
  Quad &operator=(const Quad &) = default;
  virtual ~Quad() = default;

  // Stores and classifies the points, a hundredth of a pixel being taken as
  // equal.
  void set(const Point &p0, const Point &p1, const Point &p2, const Point &p3);

  // Read-only, so that the flags always describe the points: change them
  // through set.
  const Point &operator[](int i) const { return _pt_arr[i]; }
  bool is_rect() const { return _is_rect_flag; }
  bool is_affine() const { return _is_affine_flag; }

  // p0, then p1 and p3: the origin and the ends of the two axes.
  void get_affine_transformation(float &x0, float &y0, float &x1, float &y1, float &x3, float &y3) const;
  // The bounding box of p0, p1 and p2, which is enough for a rectangle.
  void get_rect(Rect &r) const;
  // get_rect for a rectangle, else the bounds of all four points.
  void get_bounding_box(Rect &r) const;

private:
  Point _pt_arr[4];
  bool _is_rect_flag = true;
  bool _is_affine_flag = true;
};

} // namespace kiv::zarw
