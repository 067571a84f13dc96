#pragma once

#include "kiv/lurn/ListTimeOrdered.h"
#include "kiv/lurn/ParamPoint.h"

namespace kiv::lurn {

// The automation curve of one parameter: points in timestamp order, no two
// at one timestamp. Any sequence of points is accepted; the parameter track
// that plays it does the checks.
class ParamCurve {
public:
  using PointList = ListTimeOrdered<ParamPoint>;

  ParamCurve() = default;
  virtual ~ParamCurve() = default;
  ParamCurve(const ParamCurve &) = default;
  ParamCurve &operator=(const ParamCurve &) = default;

  // A point at the timestamp of an existing one replaces it. Returns the
  // point's index.
  int add_point(const ParamPoint &point);
  // index must lie in [0, get_nbr_points()); it is not checked.
  void remove_point(int index);
  void clear();

  int get_nbr_points() const { return _point_list.get_nbr_elt(); }
  // index must lie in [0, get_nbr_points()); it is not checked.
  const ParamPoint &get_point(int index) const { return _point_list.use_elt(index); }
  // True when some point starts a ramp.
  bool has_ramps() const;

  bool operator==(const ParamCurve &other) const { return _point_list == other._point_list; }
  bool operator!=(const ParamCurve &other) const { return !(*this == other); }

private:
  PointList _point_list;
};

} // namespace kiv::lurn
