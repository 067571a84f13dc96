#pragma once

#include "kiv/zark/TypeFloatComposite.h"
#include "kiv/zarw/geom/Size.h"

namespace kiv::zark {

struct SizeComponents {
  static float get(const kiv::zarw::Size &s, size_t i) { return i == 0 ? s._width : s._height; }
  static kiv::zarw::Size make(const float *v) { return kiv::zarw::Size(v[0], v[1]); }
};

template <class P>
using TypeSize = TypeFloatComposite<P, kiv::zarw::Size, 2, SizeComponents>;

} // namespace kiv::zark
