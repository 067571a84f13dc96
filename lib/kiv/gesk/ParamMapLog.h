#pragma once

namespace kiv::gesk {

// Logarithmic map: nat = val_min * (val_max / val_min)^norm.
class ParamMapLog {
public:
  virtual ~ParamMapLog() = default;

  // Both ends must be above 0: otherwise the previous mapping stays and an
  // error line is logged. Equal ends map every natural value to 0.
  void config(double val_min, double val_max);
  double conv_norm_to_nat(double norm) const;
  // Natural values of 0 or less give 0.
  double conv_nat_to_norm(double nat) const;

private:
  double _a = 1.0;
  double _b = 0.0;
};

} // namespace kiv::gesk
