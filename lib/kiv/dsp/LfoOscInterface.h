#pragma once

namespace kiv::dsp {

// One waveform of a low-frequency oscillator. Values run from -1 to 1,
// phases from 0 to 1. Every operation is real-time safe.
class LfoOscInterface {
public:
  enum Variation {
    Variation_TIME = 0,
    Variation_SHAPE,
    Variation_NBR_ELT
  };

  LfoOscInterface() = default;
  LfoOscInterface(const LfoOscInterface &other) = default;
  LfoOscInterface &operator=(const LfoOscInterface &other) = default;
  virtual ~LfoOscInterface() = default;

  void set_sample_freq(double fs) { do_set_sample_freq(fs); }
  // Seconds, > 0.
  void set_period(double per) { do_set_period(per); }
  void set_phase(double phase) { do_set_phase(phase); }
  // x in [0, 1]; ignored by waveforms that do not use the variation.
  void set_variation(int param, double val) { do_set_variation(param, val); }
  bool is_using_variation(int param) const { return do_is_using_variation(param); }
  // Advances by nbr_spl samples.
  void tick(long nbr_spl) { do_tick(nbr_spl); }
  double get_val() const { return do_get_val(); }
  double get_phase() const { return do_get_phase(); }
  void clear_buffers() { do_clear_buffers(); }

protected:
  virtual void do_set_sample_freq(double fs) = 0;
  virtual void do_set_period(double per) = 0;
  virtual void do_set_phase(double phase) = 0;
  virtual void do_set_variation(int param, double val) = 0;
  virtual bool do_is_using_variation(int param) const = 0;
  virtual void do_tick(long nbr_spl) = 0;
  virtual double do_get_val() const = 0;
  virtual double do_get_phase() const = 0;
  virtual void do_clear_buffers() = 0;
};

} // namespace kiv::dsp
