#pragma once

#include "kiv/dsp/LfoOscPhaseBase.h"

namespace kiv::dsp {

// A triangle whose turning point (time variation, 0 to 1) moves: it falls
// from 1 until the turning point, then rises; the shape variation flattens it.
class LfoOscVariSlope : public LfoOscPhaseBase {
public:
  LfoOscVariSlope();

protected:
  void do_set_variation(int param, double val) override;
  bool do_is_using_variation(int param) const override;
  double do_get_val() const override;

private:
  void update_slopes();

  double _var_time = 0.5;
  double _var_shape = 0;
  double _slope_0 = 0;
  double _slope_1 = 0;
  double _base_1 = 0;
};

} // namespace kiv::dsp
