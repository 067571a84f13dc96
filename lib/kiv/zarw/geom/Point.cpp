#include "kiv/zarw/geom/Point.h"

#include <cmath>

namespace kiv::zarw {

void Point::lower_integral() {
  _x = std::floor(_x);
  _y = std::floor(_y);
}

void Point::upper_integral() {
  _x = std::ceil(_x);
  _y = std::ceil(_y);
}

void Point::nearest_integral() {
  _x = std::floor(_x + 0.5f);
  _y = std::floor(_y + 0.5f);
}

Point lower_integral(Point p) {
  p.lower_integral();
  return p;
}

Point upper_integral(Point p) {
  p.upper_integral();
  return p;
}

Point nearest_integral(Point p) {
  p.nearest_integral();
  return p;
}

} // namespace kiv::zarw
