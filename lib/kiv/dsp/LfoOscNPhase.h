#pragma once

#include "kiv/dsp/LfoOscPhaseBase.h"

namespace kiv::dsp {

// A sine that jumps between 2 to 8 evenly spaced phase offsets (shape
// variation), stepping through them at a rate set by the time variation.
class LfoOscNPhase : public LfoOscInterface {
public:
  LfoOscNPhase();

protected:
  void do_set_sample_freq(double fs) override;
  void do_set_period(double per) override;
  void do_set_phase(double phase) override;
  void do_set_variation(int param, double val) override;
  bool do_is_using_variation(int param) const override;
  void do_tick(long nbr_spl) override;
  double do_get_val() const override;
  double do_get_phase() const override { return _phase; }
  void do_clear_buffers() override;

private:
  void update();

  double _sample_freq = 44100;
  double _period = 1;
  double _var_arr[Variation_NBR_ELT] = {0, 0};
  double _phase = 0;
  double _step = 0;
  double _k_phase = 0;
  double _k_step = 0;
  float _nc = 1;
  int _np = 2;
  double _inv_np = 0.5;
};

} // namespace kiv::dsp
