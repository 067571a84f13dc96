#pragma once

#include "kiv/dsp/LfoOscPhaseBase.h"

namespace kiv::dsp {

// 1 for the first half of the period, -1 for the second.
class LfoOscSquare : public LfoOscPhaseBase {
protected:
  double do_get_val() const override { return (_phase_gen.get_phase() < 0.5) ? 1.0 : -1.0; }
};

} // namespace kiv::dsp
