#pragma once

#include "kiv/dsp/LfoOscPhaseBase.h"
#include "kiv/math/RndGenFast.h"

namespace kiv::dsp {

// A new uniform value in [-1, 1) at every tick, whatever its length: its
// spectrum follows the caller's block length.
class LfoOscNoiseWhite : public LfoOscPhaseBase {
public:
  LfoOscNoiseWhite();

protected:
  void do_tick(long nbr_spl) override;
  double do_get_val() const override { return _val; }
  void do_clear_buffers() override;

private:
  math::RndGenFast _rand_gen;
  double _val = 0;
};

} // namespace kiv::dsp
