#include "kiv/dsp/LfoOscNPhase.h"

#include "kiv/dsp/LfoOscSin.h"
#include "kiv/math/fnc.h"

#include <algorithm>
#include <cmath>

namespace kiv::dsp {

LfoOscNPhase::LfoOscNPhase() {
  update();
}

void LfoOscNPhase::do_set_sample_freq(double fs) {
  _sample_freq = fs;
  update();
}

void LfoOscNPhase::do_set_period(double per) {
  _period = per;
  update();
}

void LfoOscNPhase::do_set_phase(double phase) {
  _phase = phase - std::floor(phase);
}

void LfoOscNPhase::do_set_variation(int param, double val) {
  if (param >= 0 && param < Variation_NBR_ELT) {
    _var_arr[param] = val;
    update();
  }
}

bool LfoOscNPhase::do_is_using_variation(int param) const {
  return param == Variation_TIME || param == Variation_SHAPE;
}

void LfoOscNPhase::do_tick(long nbr_spl) {
  _phase += double(nbr_spl) * _step;
  if (_phase >= 1) {
    _phase -= std::floor(_phase);
  }
  _k_phase += double(nbr_spl) * _k_step;
  if (_k_phase >= _np) {
    _k_phase = std::fmod(_k_phase, double(_np));
  }
}

double LfoOscNPhase::do_get_val() const {
  double p = std::floor(_k_phase) * _inv_np + _phase;
  if (p >= 1) {
    p -= 1;
  }
  return LfoOscSin::compute(p);
}

void LfoOscNPhase::do_clear_buffers() {
  _k_phase = 0;
}

void LfoOscNPhase::update() {
  _nc = math::Approx::exp2(float(8 * _var_arr[Variation_TIME]));
  _np = std::clamp(math::round_int(6 * _var_arr[Variation_SHAPE] + 2), 2, 8);
  _inv_np = 1.0 / _np;
  const double e = _period * _sample_freq;
  _step = (e > 0) ? 1 / (_np * e) : 0;
  _k_step = (e > 0) ? _nc / e : 0;
  if (_k_phase >= _np) {
    _k_phase = std::fmod(_k_phase, double(_np));
  }
}

} // namespace kiv::dsp
