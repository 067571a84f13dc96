#pragma once

#include <algorithm>
#include <cmath>

namespace kiv::tessor::genlib {

// Feedback from -0.995 to 0.995 with 0 at the middle of the normalised
// range, finer near 0: each half saturates, y = 1.4925 − 0.373125/(x + 0.25)
// maps [0, 0.5] onto [0, 0.995].
class ParamMapFdbkBipolar {
public:
  static constexpr double NAT_MAX = 0.995;

  virtual ~ParamMapFdbkBipolar() = default;

  static double saturate(double x) { return 1.4925 - 0.373125 / (x + 0.25); }
  static double desaturate(double y) { return 0.373125 / (1.4925 - y) - 0.25; }

  double conv_norm_to_nat(double norm) const {
    const double d = norm - 0.5;
    const double nat = std::copysign(saturate(std::fabs(d)), d);
    return std::clamp(nat, -NAT_MAX, NAT_MAX);
  }
  double conv_nat_to_norm(double nat) const {
    const double a = std::min(std::fabs(nat), NAT_MAX);
    return std::clamp(0.5 + std::copysign(desaturate(a), nat), 0.0, 1.0);
  }
};

} // namespace kiv::tessor::genlib
