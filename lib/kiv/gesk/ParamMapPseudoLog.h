#pragma once

namespace kiv::gesk {

// A curve from 0 that grows like a logarithmic map near its top:
// nat = s·(e^(k·n) − 1)/(e^k − 1), scale s, curve k > 0.
class ParamMapPseudoLog {
public:
  virtual ~ParamMapPseudoLog() = default;

  // k = ln(max/min), s = max; both ends above 0, else nothing changes.
  void config(double val_min, double val_max);
  void set_scale(double scale) { _scale = scale; }
  void set_curve(double curve) { _curve = curve; }
  double conv_norm_to_nat(double norm) const;
  double conv_nat_to_norm(double nat) const;

private:
  double _scale = 1;
  double _curve = 8;
};

} // namespace kiv::gesk
