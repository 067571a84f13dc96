#include "kiv/dsp/LfoPhaseGen.h"

#include <cmath>

namespace kiv::dsp {

void LfoPhaseGen::set_sample_freq(double fs) {
  _sample_freq = fs;
  update_step();
}

void LfoPhaseGen::set_period(double per) {
  _period = per;
  update_step();
}

void LfoPhaseGen::set_phase(double phase) {
  _phase = phase - std::floor(phase);
}

void LfoPhaseGen::tick(long nbr_spl) {
  _phase += double(nbr_spl) * _step;
  if (_phase >= 1) {
    _phase -= std::floor(_phase);
  }
}

void LfoPhaseGen::update_step() {
  const double len = _period * _sample_freq;
  _step = (len > 0) ? 1 / len : 0;
}

} // namespace kiv::dsp
