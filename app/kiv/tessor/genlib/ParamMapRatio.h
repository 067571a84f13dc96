#pragma once

#include <algorithm>
#include <cmath>

namespace kiv::tessor::genlib {

// A level ratio from 4 (n = 0) through 1 (n = 0.5) to 1/16 (n = 1), finer
// around 1: each half saturates, s(x) = 0.75 − 0.375/(x + 0.5).
class ParamMapRatio {
public:
  static constexpr double NAT_MIN = 0.0625;
  static constexpr double NAT_MAX = 4;

  virtual ~ParamMapRatio() = default;

  static double saturate(double x) { return 0.75 - 0.375 / (x + 0.5); }
  static double desaturate(double y) { return 0.375 / (0.75 - y) - 0.5; }

  double conv_norm_to_nat(double norm) const {
    const double d = std::clamp(norm, 0.0, 1.0) - 0.5;
    const double t = desaturate(std::fabs(d));
    const double nat = (d < 0) ? std::exp2(2 * t) : std::exp2(-4 * t);
    return std::clamp(nat, NAT_MIN, NAT_MAX);
  }
  double conv_nat_to_norm(double nat) const {
    const double a = std::log(std::clamp(nat, NAT_MIN, NAT_MAX));
    const double t = (a >= 0) ? a / (2 * std::log(2.0)) : -a / (4 * std::log(2.0));
    const double b = saturate(t);
    return std::clamp((a >= 0) ? 0.5 - b : 0.5 + b, 0.0, 1.0);
  }
};

} // namespace kiv::tessor::genlib
