#pragma once

// The older self-contained LFO: ten waveform types over a 16-unit phase,
// a table-interpolated sine and smoothed random shapes. Its type names are
// the texts the LFO waveform parameter shows.

#include <array>
#include <cstdint>

namespace dsp {

class Lfo {
public:
  enum Type {
    Type_SINE = 0,
    Type_TRIANGLE,
    Type_SQUARE,
    Type_RAMP_UP,
    Type_COS_UP,
    Type_RAMP_DOWN,
    Type_COS_DOWN,
    Type_RANDOM,
    Type_BROWN_NOISE,
    Type_RED_NOISE,
    Type_NBR_ELT
  };
  static const char *const TYPE_NAME_ARR[Type_NBR_ELT];

  Lfo();
  void set_sample_freq(float fs);
  void set_type(std::int32_t type);
  void set_period(double per);
  void tick(long nbr_spl);
  float get_raw_value() const;
  void clear_buffers();

  double get_phase() const { return _phase; }
  // Sine of 2 pi x / 16 from the interpolation table, any x >= 0.
  static float table_sin(double x);

private:
  void update_param();
  void gen_rand_val();

  std::int32_t _type = Type_SINE;
  float _unused = 1;
  float _fs = 44100;
  double _per = 0.5;
  double _phase = 0;
  float _step = 0;
  float _rand_val = 0;
  std::int32_t _spl_cnt = 0;
  float _rand_gain = 0;
  std::uint32_t _rand_state = 1;
  float _rand_smooth_1 = 0;
  float _rand_smooth_2 = 0;
  float _smooth_coef = 0;
};

} // namespace dsp
