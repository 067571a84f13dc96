#include "kiv/gesk/ParamMapLog.h"

#include "kiv/odbg/Log.h"

#include <cmath>

namespace kiv::gesk {

void ParamMapLog::config(double val_min, double val_max) {
  if (!(val_min > 0) || !(val_max > 0)) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "ParamMapLog::config(): Both ends must be above 0; mapping unchanged.");
    return;
  }
  _a = std::log(val_max) - std::log(val_min);
  _b = std::log(val_min);
}

double ParamMapLog::conv_norm_to_nat(double norm) const {
  return std::exp(_a * norm + _b);
}

double ParamMapLog::conv_nat_to_norm(double nat) const {
  if (!(nat > 0) || _a == 0) {
    return 0.0;
  }
  return (std::log(nat) - _b) / _a;
}

} // namespace kiv::gesk
