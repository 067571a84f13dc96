#pragma once

#include "kiv/dsp/LfoOscPhaseBase.h"

#include <cmath>

namespace kiv::dsp {

// |4p - 2| - 1: 1 at phase 0, -1 at 1/2.
class LfoOscTriangle : public LfoOscPhaseBase {
protected:
  double do_get_val() const override { return std::fabs(4 * _phase_gen.get_phase() - 2) - 1; }
};

} // namespace kiv::dsp
