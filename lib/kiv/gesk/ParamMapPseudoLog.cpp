#include "kiv/gesk/ParamMapPseudoLog.h"

#include "kiv/math/PseudoLog.h"

#include <cmath>

namespace kiv::gesk {

void ParamMapPseudoLog::config(double val_min, double val_max) {
  if (val_min > 0 && val_max > val_min) {
    _curve = std::log(val_max / val_min);
    _scale = val_max;
  }
}

double ParamMapPseudoLog::conv_norm_to_nat(double norm) const {
  return _scale * kiv::math::pseudo_expe(norm, _curve);
}

double ParamMapPseudoLog::conv_nat_to_norm(double nat) const {
  return kiv::math::pseudo_loge(nat / _scale, _curve);
}

} // namespace kiv::gesk
