#pragma once

#include <cstdint>

namespace dsp {

// Moves linearly at a fixed speed: 1 / slew time units per second (default
// slew time 10 s), so a ramp's length grows with the distance. Audio thread.
class SlewRateWrong {
public:
  // A running ramp continues at the new speed; 0 jumps to the target.
  void set_slew_rate(float t);
  float get_slew_rate() const { return _slew_time; }
  void set_sample_freq(float fs);
  void set_val(float target);
  void tick(std::int32_t nbr_spl);
  // Freezes where it is.
  void stop();

  float get_val() const { return static_cast<float>(_cur); }
  float get_target_val() const { return _target; }
  bool is_ramping() const { return _step != 0; }
  void force_val(float v);

private:
  void jump_to_target();

  float _slew_time = 10.0f;
  float _fs = 44100.0f;
  float _start = 0;
  float _target = 0;
  double _cur = 0;
  double _step = 0;
};

} // namespace dsp
