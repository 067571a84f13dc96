#include "kiv/dsp/InertiaLin.h"

#include <cmath>

namespace kiv::dsp {

void InertiaLin::set_sample_freq(double fs) {
  if (fs > 0) {
    _step *= _fs / fs;
    _fs = fs;
  }
}

void InertiaLin::set_inertia_time(double t) { _inertia_time = (t > 0) ? t : 0; }

void InertiaLin::force_val(double val) {
  _old_val = val;
  _new_val = val;
  _cur_val = val;
  _step = 0;
}

void InertiaLin::set_val(double val) {
  if (_inertia_time <= 0) {
    force_val(val);
    return;
  }
  _old_val = _cur_val;
  _new_val = val;
  _step = (val - _cur_val) / (_inertia_time * _fs);
}

void InertiaLin::tick(long nbr_spl) {
  if (_step != 0) {
    _cur_val += _step * double(nbr_spl);
    if (_step * (_cur_val - _new_val) >= 0) {
      _cur_val = _new_val;
      _old_val = _new_val;
      _step = 0;
    }
  }
}

long InertiaLin::get_rem_spl() const {
  if (_step == 0) {
    return 0;
  }
  const double rem = std::ceil((_new_val - _cur_val) / _step);
  return (rem >= 1) ? long(rem) : 1;
}

void InertiaLin::clear_buffers() {
  _old_val = _new_val;
  _cur_val = _new_val;
  _step = 0;
}

} // namespace kiv::dsp
