#pragma once

#include <cstdint>

namespace dsp {

// Moves linearly to a new target in a fixed time (default 0.1 s). Ticked
// once per block with its sample count, read between ticks. Audio thread.
class ParamInertia {
public:
  void set_inertia_time(float t) { _inertia_time = t; }
  float get_inertia_time() const { return _inertia_time; }
  // Keeps a running ramp's remaining time in seconds.
  void set_sample_freq(float fs);
  // Restarts the ramp from the current value with the full time; a time of
  // exactly 0 jumps.
  void set_val(float target);
  // nbr_spl >= 0.
  void tick(std::int32_t nbr_spl);

  float get_val() const { return static_cast<float>(_cur); }
  float get_target_val() const { return _target; }
  bool is_ramping() const { return _step != 0; }
  void force_val(float v);
  // Jumps to the target.
  void clear_buffers();

private:
  float _inertia_time = 0.1f;
  float _fs = 44100.0f;
  float _start = 0;
  float _target = 0;
  double _cur = 0;
  double _step = 0;
};

} // namespace dsp
