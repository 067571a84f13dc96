#include "nudd/NormalizedParamInterface.h"

#include <algorithm>
#include <cmath>

namespace nudd {

void NormalizedParamInterface::init(double val, long automation_priority) {
  _val = val;
  _norm_val = normalize_val(val);
  _automation_priority = automation_priority;
  _mod = 0;
  _init_norm_val = _norm_val;
}

void NormalizedParamInterface::set_val(double val) {
  _val = val;
  _norm_val = normalize_val(val);
  changed();
}

void NormalizedParamInterface::set_norm_val(float norm) {
  _norm_val = norm;
  _val = denormalize_val(norm);
  changed();
}

void NormalizedParamInterface::set_mod(float mod) {
  _mod = mod;
  changed();
}

float NormalizedParamInterface::scan_norm_val(const char *txt, bool *ok_ptr) const {
  *ok_ptr = false;
  const double v = do_scan_val(txt, ok_ptr);
  return *ok_ptr ? normalize_val(v) : _norm_val;
}

bool NormalizedParamInterface::sanitize_norm_val(float &norm) {
  if (std::isnan(norm)) {
    return false;
  }
  norm = std::clamp(norm, 0.0f, 1.0f);
  return true;
}

void NormalizedParamInterface::changed() {
  do_set_val();
  if (can_notify()) {
    send_notification();
  }
}

} // namespace nudd
