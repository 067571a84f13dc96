#include "dsp/SlewRateWrong.h"

namespace dsp {

void SlewRateWrong::set_slew_rate(float t) {
  if (t != 0) {
    _step = _step * _slew_time / t;
  } else {
    jump_to_target();
  }
  _slew_time = t;
}

void SlewRateWrong::set_sample_freq(float fs) {
  _step = _step * _fs / fs;
  _fs = fs;
}

void SlewRateWrong::set_val(float target) {
  if (_slew_time == 0) {
    force_val(target);
    return;
  }
  _start = static_cast<float>(_cur);
  _target = target;
  const float d = target - _start;
  const double sign = (d > 0) ? 1.0 : (d < 0) ? -1.0 : 0.0;
  _step = sign / (double(_slew_time) * double(_fs));
}

void SlewRateWrong::tick(std::int32_t nbr_spl) {
  if (_step == 0) {
    return;
  }
  _cur += nbr_spl * _step;
  if ((_cur - _target) * _step >= 0) {
    _cur = _target;
    _start = _target;
    _step = 0;
  }
}

void SlewRateWrong::stop() {
  _start = static_cast<float>(_cur);
  _target = _start;
  _step = 0;
}

void SlewRateWrong::force_val(float v) {
  _start = v;
  _target = v;
  _cur = v;
  _step = 0;
}

void SlewRateWrong::jump_to_target() {
  _start = _target;
  _cur = _target;
  _step = 0;
}

} // namespace dsp
