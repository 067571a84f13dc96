#pragma once

namespace kiv::dsp {

// The phase of an oscillator, 0 to 1, advanced by sample counts.
class LfoPhaseGen {
public:
  void set_sample_freq(double fs);
  void set_period(double per);
  double get_period() const { return _period; }
  double get_sample_freq() const { return _sample_freq; }
  void set_phase(double phase);
  double get_phase() const { return _phase; }
  void tick(long nbr_spl);
  void clear_buffers() { _phase = 0; }

private:
  void update_step();

  double _phase = 0;
  double _step = 1.0 / 44100;
  double _sample_freq = 44100;
  double _period = 1;
};

} // namespace kiv::dsp
