#pragma once

#include <cstdint>

namespace dsp {

// Rises exponentially from a start level (default 0.001, -60 dB) to 1 in a
// fixed time: a fade-in factor. A ramp shorter than one sample does not
// fade. Audio thread.
class RampExp {
public:
  void set_sample_freq(float fs);
  void set_ramp_time(float t);
  void set_start_level(float l);
  // Recomputes the per-sample multiplier.
  void update_time();
  // Starts a ramp: at the start level, or at 1 for a short ramp.
  void restart();
  void clear_buffers() { restart(); }
  // nbr_spl >= 0; the value is capped at 1.
  void tick(std::int32_t nbr_spl);

  double get_val() const { return _cur; }
  float get_ramp_time() const { return _ramp_time; }

private:
  bool is_short() const { return _ramp_time * _fs < 1.0f; }

  float _fs = 44100.0f;
  float _ramp_time = 0;
  float _start_level = 0.001f;
  double _cur = 1;
  double _mult = 1;
};

} // namespace dsp
