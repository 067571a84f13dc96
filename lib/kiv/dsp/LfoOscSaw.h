#pragma once

#include "kiv/dsp/LfoOscPhaseBase.h"

namespace kiv::dsp {

// A rising ramp, 2p - 1.
class LfoOscSaw : public LfoOscPhaseBase {
protected:
  double do_get_val() const override { return 2 * _phase_gen.get_phase() - 1; }
};

} // namespace kiv::dsp
