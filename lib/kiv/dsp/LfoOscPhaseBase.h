#pragma once

#include "kiv/dsp/LfoOscInterface.h"
#include "kiv/dsp/LfoPhaseGen.h"

namespace kiv::dsp {

// The common part of the waveforms that are a plain function of the phase:
// they only say how a phase becomes a value.
class LfoOscPhaseBase : public LfoOscInterface {
protected:
  void do_set_sample_freq(double fs) override { _phase_gen.set_sample_freq(fs); }
  void do_set_period(double per) override { _phase_gen.set_period(per); }
  void do_set_phase(double phase) override { _phase_gen.set_phase(phase); }
  void do_set_variation(int /*param*/, double /*val*/) override {}
  bool do_is_using_variation(int /*param*/) const override { return false; }
  void do_tick(long nbr_spl) override { _phase_gen.tick(nbr_spl); }
  double do_get_phase() const override { return _phase_gen.get_phase(); }
  void do_clear_buffers() override {}

  LfoPhaseGen _phase_gen;
};

} // namespace kiv::dsp
