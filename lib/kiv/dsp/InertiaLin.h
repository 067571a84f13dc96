#pragma once

namespace kiv::dsp {

// A value that follows its target along straight lines of fixed duration
// (the inertia time): each set_val starts a new line from where the value
// is now. Ticked by sample counts; plain data, no allocation, safe on the
// audio thread.
class InertiaLin {
public:
  InertiaLin() = default;
  InertiaLin(const InertiaLin &other) = default;
  InertiaLin &operator=(const InertiaLin &other) = default;
  virtual ~InertiaLin() = default;

  // fs > 0, in Hz. A running line keeps its duration in seconds.
  void set_sample_freq(double fs);
  // Seconds, ≥ 0; used by the next set_val.
  void set_inertia_time(double t);
  double get_inertia_time() const { return _inertia_time; }

  // Jumps to val at once.
  void force_val(double val);
  // Starts a line from the current value to val (a jump with no inertia).
  void set_val(double val);
  double get_val() const { return _cur_val; }
  double get_target_val() const { return _new_val; }
  bool is_ramping() const { return _step != 0; }
  // Samples until the running line reaches its target (the tick that
  // crosses it snaps there); 0 when idle.
  long get_rem_spl() const;

  // Advances by nbr_spl samples, stopping at the target.
  void tick(long nbr_spl);
  // Jumps to the target.
  void clear_buffers();

private:
  double _inertia_time = 0.1; // s
  double _fs = 44100;         // Hz
  double _old_val = 0;
  double _new_val = 0;
  double _cur_val = 0;
  double _step = 0; // per sample; 0 when idle
};

} // namespace kiv::dsp
