#include "dsp/RampExp.h"

#include <cmath>

namespace dsp {

void RampExp::set_sample_freq(float fs) {
  _fs = fs;
  update_time();
}

void RampExp::set_ramp_time(float t) {
  _ramp_time = t;
  update_time();
}

void RampExp::set_start_level(float l) {
  _start_level = l;
  update_time();
}

void RampExp::update_time() {
  const float n = _ramp_time * _fs;
  if (!(n >= 1.0f)) {
    _mult = 1;
    return;
  }
  const auto log_level = static_cast<float>(std::log(double(_start_level)));
  _mult = std::exp(-double(log_level) / double(n));
}

void RampExp::restart() { _cur = is_short() ? 1.0 : double(_start_level); }

void RampExp::tick(std::int32_t nbr_spl) {
  if (_cur >= 1) {
    return;
  }
  double result = 1;
  double sq = _mult;
  for (std::int32_t k = nbr_spl; k > 0;) {
    if ((k & 1) != 0) {
      result *= sq;
    }
    k >>= 1;
    if (k > 0) {
      sq *= sq;
    }
  }
  _cur *= result;
  if (_cur > 1) {
    _cur = 1;
  }
}

} // namespace dsp
