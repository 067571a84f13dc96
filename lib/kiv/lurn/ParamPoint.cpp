#include "kiv/lurn/ParamPoint.h"

#include <cmath>

namespace kiv::lurn {

double ParamPoint::compute_curved_value(double x, float curvature) {
  const float mag = std::fabs(curvature);
  double r = x;
  if (mag > 0.001 && !std::isnan(curvature)) {
    const double k = curvature;
    // The denominator in single precision sets the curve's exact end value.
    const float e = static_cast<float>(std::exp(-k));
    r = (1 - std::exp(-k * x)) / (1 - e);
  }
  if (r < 0) {
    return 0;
  }
  if (r > 1) {
    return 1;
  }
  return r;
}

} // namespace kiv::lurn
