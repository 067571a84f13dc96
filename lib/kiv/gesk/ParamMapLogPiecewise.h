#pragma once

#include <vector>

namespace kiv::gesk {

// A map made of logarithmic segments joined end to end. Build it with
// set_first_value, then add_segment up to the normalised value 1.
// Values beyond the last segment use the last segment's curve.
class ParamMapLogPiecewise {
public:
  struct Segment {
    double _val_l_norm = 0;
    double _val_l_nat = 0;
    double _val_u_norm = 0;
    double _val_u_nat = 0;
    double _a_no2na = 0;
    double _b_no2na = 0;
  };

  virtual ~ParamMapLogPiecewise() = default;

  void set_first_value(double nat);
  void add_segment(double norm, double nat);
  // Not empty, and the last segment ends at the normalised value 1.
  bool is_ok() const;
  // Clamped to the natural range; 0 while there is no segment.
  double conv_norm_to_nat(double norm) const;
  // Clamped to 0..1.
  double conv_nat_to_norm(double nat) const;
  double get_val_min() const;
  double get_val_max() const;

private:
  std::vector<Segment> _seg_list;
};

} // namespace kiv::gesk
