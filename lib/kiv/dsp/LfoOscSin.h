#pragma once

#include "kiv/dsp/LfoOscPhaseBase.h"

namespace kiv::dsp {

// sin(2 pi p) by a cubic per quarter wave (exact at 0, 1/4, 1/2, 3/4).
class LfoOscSin : public LfoOscPhaseBase {
public:
  // p in [0, 1).
  static double compute(double p) {
    const bool neg = (p >= 0.5);
    double q = neg ? p - 0.5 : p;
    if (q > 0.25) {
      q = 0.5 - q;
    }
    const double v = q * (6.283185307179586 + q * (-2.26548245743669 + q * -27.46903508512662));
    return neg ? -v : v;
  }

protected:
  double do_get_val() const override { return compute(_phase_gen.get_phase()); }
};

} // namespace kiv::dsp
