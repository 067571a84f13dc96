#pragma once

// A polyline of lines and flattened cubic Bezier curves, with its vertices'
// extent, a cached whole-pixel bounding box and a hit test by distance.
// Plain value: one thread at a time.

#include "kiv/zarw/geom/Point.h"
#include "kiv/zarw/geom/Rect.h"

#include <vector>

namespace kiv::zarw {

class Path {
public:
  Path() = default;
  Path(const Path &) = default;
  Path &operator=(const Path &) = default;
  Path(Path &&) = default;
  Path &operator=(Path &&) = default;
  virtual ~Path() = default;

  // Starts anew at p: earlier points are dropped; the closed flag stays.
  void move_to(const Point &p);
  // As move_to on a path without points.
  void line_to(const Point &p);
  // A cubic Bezier from the last point, flattened to at most 512 further
  // points; nothing on a path without points.
  void curve_to(const Point &p1, const Point &p2, const Point &p3);
  // Appends the first point once; a second close does nothing.
  void close();
  void clear();

  const std::vector<Point> &get_polygon() const { return _point_arr; }
  bool is_closed() const { return _closed_flag; }
  bool is_empty() const { return _point_arr.empty(); }
  // The vertices' extent grown by one pixel, to whole pixels.
  const Rect &get_integral_bounding_box() const;

  // Whether p lies within width of a segment (measured across it, not
  // beyond its ends). A single point has no segment.
  bool is_in(const Point &p, float width) const;

  // The rectangle's outline, closed by a copy of its first corner.
  static void make_rect(Path &path, const Rect &r);
  // The inscribed ellipse's outline: one vertex per 16 square pixels of
  // area, at least 5 and at most MAX_ELLIPSE_POINTS, then a copy of the
  // first. A negative area (or NaN) gives no points.
  static void make_ellipse(Path &path, const Rect &r);
  static constexpr int MAX_ELLIPSE_POINTS = 65536;

private:
  void widen_extent(const Point &p);
  void set_extent(float min_x, float min_y, float max_x, float max_y);
  void recursive_curve_subdivide(int depth, const Point &p0, const Point &p1, const Point &p2, const Point &p3);

  std::vector<Point> _point_arr;
  bool _closed_flag = false;
  float _min_x = 0.0f;
  float _min_y = 0.0f;
  float _max_x = 0.0f;
  float _max_y = 0.0f;
  // The box is a cache of the extent.
  mutable bool _integral_bb_need_update_flag = true;
  mutable Rect _integral_bounding_box;
};

} // namespace kiv::zarw
