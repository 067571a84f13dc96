#pragma once

#include "kiv/dsp/LfoOscPhaseBase.h"
#include "kiv/math/RndGenFast.h"

namespace kiv::dsp {

// Noise at one value per NOISE_RES samples through NBR_STAGES one-pole
// low-pass filters whose cutoff follows the period; the gain keeps the level
// about the same at every period.
template <int NBR_STAGES>
class LfoOscNoiseLpBase : public LfoOscPhaseBase {
public:
  static constexpr long NOISE_RES = 256;

  LfoOscNoiseLpBase();

protected:
  void do_set_sample_freq(double fs) override;
  void do_set_period(double per) override;
  void do_tick(long nbr_spl) override;
  double do_get_val() const override { return _cur_val_arr[NBR_STAGES - 1]; }
  void do_clear_buffers() override;

private:
  void update_filter();

  math::RndGenFast _rand_gen;
  long _noise_pos = 0;
  double _filter_coef = 0;
  double _amp = 0;
  double _cur_val_arr[NBR_STAGES] = {};
};

} // namespace kiv::dsp

#include "kiv/dsp/LfoOscNoiseLpBase.hpp"
