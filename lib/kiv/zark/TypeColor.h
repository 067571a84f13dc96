#pragma once

#include "kiv/zark/TypeFloatComposite.h"
#include "kiv/zarn/Color.h"

namespace kiv::zark {

// Alpha, red, green, blue.
struct ColorComponents {
  static float get(const kiv::zarn::Color &c, size_t i) {
    const float v[4] = {c._a, c._r, c._g, c._b};
    return v[i];
  }
  static kiv::zarn::Color make(const float *v) { return kiv::zarn::Color(v[0], v[1], v[2], v[3]); }
};

template <class P>
using TypeColor = TypeFloatComposite<P, kiv::zarn::Color, 4, ColorComponents>;

} // namespace kiv::zark
