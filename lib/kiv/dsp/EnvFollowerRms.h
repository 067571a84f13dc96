#pragma once

namespace kiv::dsp {

// An RMS envelope: a one-pole follower of the squared input with separate
// attack (rising) and release (falling) times. Processing is real-time safe.
class EnvFollowerRms {
public:
  EnvFollowerRms();
  EnvFollowerRms(const EnvFollowerRms &other) = default;
  EnvFollowerRms &operator=(const EnvFollowerRms &other) = default;
  virtual ~EnvFollowerRms() = default;

  // Hz, > 0.
  void set_sample_freq(double fs);
  // Seconds; a time of one sample or less follows at once.
  void set_times(float atk, float rls);

  // Output sqrt(state).
  void process_block(float dst_ptr[], const float src_ptr[], long nbr_spl);
  // Output the mean square itself.
  void process_block_no_sqrt(float dst_ptr[], const float src_ptr[], long nbr_spl);
  // Follows x instead of x^2 (the caller squares or rectifies).
  void process_block_raw(float dst_ptr[], const float src_ptr[], long nbr_spl);
  // sqrt(state) after the block.
  float analyse_block(const float src_ptr[], long nbr_spl);
  // The state after feeding x instead of x^2.
  float analyse_block_raw(const float src_ptr[], long nbr_spl);
  float get_state() const { return _state; }
  void clear_buffers();

  // The one-pole coefficient of a time t (s) at the rate fs: 1 (instant)
  // for a time of one sample or less.
  static float compute_coef(float t, double fs);

private:
  void update_coefs();
  float step(float x2) {
    const float d = x2 - _state;
    _state += d * ((d >= 0) ? _coef_a : _coef_r);
    return _state;
  }

  float _sample_freq;
  float _time_a;
  float _time_r;
  float _state;
  float _coef_a;
  float _coef_r;
};

} // namespace kiv::dsp
