#include "dsp/ParamInertia.h"

namespace dsp {

void ParamInertia::set_sample_freq(float fs) {
  _step = _step * _fs / fs;
  _fs = fs;
}

void ParamInertia::set_val(float target) {
  if (_inertia_time == 0) {
    force_val(target);
    return;
  }
  _start = static_cast<float>(_cur);
  _target = target;
  _step = (double(target) - double(_start)) / (double(_fs) * double(_inertia_time));
}

void ParamInertia::tick(std::int32_t nbr_spl) {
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

void ParamInertia::force_val(float v) {
  _start = v;
  _target = v;
  _cur = v;
  _step = 0;
}

void ParamInertia::clear_buffers() {
  _start = _target;
  _cur = _target;
  _step = 0;
}

} // namespace dsp
