#pragma once

#include <algorithm>
#include <cmath>

namespace kiv::tessor::genlib::idol {

// The envelope amplitude, -10 to 10 octaves with 0 at the middle of the
// normalised range, finer around 0.
class ParamMapAmp {
public:
  static constexpr double NAT_MAX = 10;

  virtual ~ParamMapAmp() = default;

  double conv_norm_to_nat(double norm) const {
    const double d = std::clamp(norm, 0.0, 1.0) - 0.5;
    return std::copysign(1.5625 / (0.625 - std::fabs(d)) - 2.5, d);
  }
  double conv_nat_to_norm(double nat) const {
    const double x = std::clamp(nat, -NAT_MAX, NAT_MAX);
    return std::clamp(0.5 + std::copysign(0.625 - 1.5625 / (std::fabs(x) + 2.5), x), 0.0, 1.0);
  }
};

} // namespace kiv::tessor::genlib::idol
