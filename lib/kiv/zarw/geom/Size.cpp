#include "kiv/zarw/geom/Size.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace kiv::zarw {

bool Size::is_infinite() const {
  return _width >= _infinity._width || _height >= _infinity._height;
}

float Size::norm_1() const {
  return std::fabs(_width) + std::fabs(_height);
}

float Size::norm_2() const {
  return std::sqrt(norm_2_sqr());
}

float Size::inv_norm_2() const {
  const float s = norm_2_sqr();
  if (s == 1.0f) {
    return 1.0f;
  }
  const float g = std::bit_cast<float>(uint32_t(0x5F375A86u - (std::bit_cast<uint32_t>(s) >> 1)));
  return g * (1.5f - g * (0.5f * s) * g);
}

void Size::lower_integral() {
  _width = std::floor(_width);
  _height = std::floor(_height);
}

void Size::upper_integral() {
  _width = std::ceil(_width);
  _height = std::ceil(_height);
}

void Size::nearest_integral() {
  _width = std::floor(_width + 0.5f);
  _height = std::floor(_height + 0.5f);
}

Size lower_integral(Size s) {
  s.lower_integral();
  return s;
}

Size upper_integral(Size s) {
  s.upper_integral();
  return s;
}

Size nearest_integral(Size s) {
  s.nearest_integral();
  return s;
}

} // namespace kiv::zarw
