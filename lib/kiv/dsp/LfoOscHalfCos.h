#pragma once

#include "kiv/dsp/LfoOscPhaseBase.h"

namespace kiv::dsp {

// -cos(pi p): a ramp from -1 to 1 with rounded ends, by a cubic on each
// half (exact at the ends and in the middle, flat at the ends).
class LfoOscHalfCos : public LfoOscPhaseBase {
protected:
  double do_get_val() const override {
    const double u = _phase_gen.get_phase() - 0.5;
    const double q = (u < 0) ? -u : u;
    const double v = q * (3.141592653589793 + q * (-0.5663706143591725 + q * -3.4336293856408275));
    return (u < 0) ? -v : v;
  }
};

} // namespace kiv::dsp
