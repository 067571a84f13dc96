#include "kiv/dsp/LfoOscVariSlope.h"

#include <algorithm>

namespace kiv::dsp {

LfoOscVariSlope::LfoOscVariSlope() {
  update_slopes();
}

void LfoOscVariSlope::do_set_variation(int param, double val) {
  if (param == Variation_TIME) {
    _var_time = val;
  } else if (param == Variation_SHAPE) {
    _var_shape = val;
  }
  update_slopes();
}

bool LfoOscVariSlope::do_is_using_variation(int param) const {
  return param == Variation_TIME || param == Variation_SHAPE;
}

double LfoOscVariSlope::do_get_val() const {
  const double p = _phase_gen.get_phase();
  if (p < _var_time) {
    return 1 - p * _slope_0;
  }
  return p * _slope_1 + _base_1;
}

void LfoOscVariSlope::update_slopes() {
  const double t = _var_time;
  const double s = _var_shape;
  _slope_0 = 2 * (1 - s) / std::max(t, 1e-9);
  _slope_1 = 2 * (1 - s) / std::max(1 - t, 1e-9);
  _base_1 = -1 - t * _slope_1;
}

} // namespace kiv::dsp
