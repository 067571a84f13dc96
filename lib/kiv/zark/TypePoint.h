#pragma once

#include "kiv/zark/TypeFloatComposite.h"
#include "kiv/zarw/geom/Point.h"

namespace kiv::zark {

struct PointComponents {
  static float get(const kiv::zarw::Point &p, size_t i) { return i == 0 ? p._x : p._y; }
  static kiv::zarw::Point make(const float *v) { return kiv::zarw::Point(v[0], v[1]); }
};

template <class P>
using TypePoint = TypeFloatComposite<P, kiv::zarw::Point, 2, PointComponents>;

} // namespace kiv::zark
