#pragma once

#include "kiv/dsp/LfoOscInterface.h"
#include "kiv/dsp/LfoPhaseGen.h"
#include "kiv/math/RndGenFast.h"

namespace kiv::dsp {

// A sine whose phase now and then takes a random detour that comes back, or
// moves on by one whole cycle, at a random speed.
class LfoOscChaosin : public LfoOscInterface {
public:
  enum Dest {
    Dest_STAY = 0, // a detour and back
    Dest_GO        // one cycle onwards
  };
  enum Dir {
    Dir_POS = 0,
    Dir_NEG
  };

  LfoOscChaosin();

protected:
  void do_set_sample_freq(double fs) override;
  void do_set_period(double per) override;
  void do_set_phase(double phase) override { _phase_gen.set_phase(phase); }
  void do_set_variation(int /*param*/, double /*val*/) override {}
  bool do_is_using_variation(int /*param*/) const override { return false; }
  void do_tick(long nbr_spl) override;
  double do_get_val() const override;
  double do_get_phase() const override { return _phase_gen.get_phase(); }
  void do_clear_buffers() override;

private:
  void update_retrig_len();
  void start_event();
  void end_event();
  void update_phase_shift();

  long _retrig_len = 256; // samples between events
  long _retrig_pos = 0;
  double _ramp_pos = 0; // -1 to 1 through an event
  double _speed = 0;    // ramp per sample
  double _phase_shift = 0;
  double _amp = 0;
  LfoPhaseGen _phase_gen;
  math::RndGenFast _rand_gen;
  Dest _dest = Dest_STAY;
  Dir _dir = Dir_POS;
  bool _ramping_flag = false;
};

} // namespace kiv::dsp
