#pragma once

#include <xmmintrin.h>

namespace kiv::dsp {

// One channel of a four-pole ladder low-pass with soft-limited stages and a
// biased, shaped resonance feedback; the four stage outputs share one SSE
// vector. Single precision; the object lies on a 16-byte boundary.
class FilterMoogSse {
public:
  static constexpr int NBR_STAGES = 4;

  FilterMoogSse();

  // Also sets how fast the output gain follows its target.
  void set_sample_freq(float fs);
  // Stored only; update_eq computes.
  void set_freq(float freq) { _freq = freq; }
  void set_reso(float reso) { _reso = reso; }
  float get_freq() const { return _freq; }
  // Coefficients from the exact tangent.
  void update_eq();
  // Coefficients from the polynomial tangent, for sweeps.
  void set_freq_and_update_eq_fast(float freq);

  float process_sample(float x);
  void process_block(float dst_ptr[], const float src_ptr[], long nbr_spl);
  void process_block(float buf_ptr[], long nbr_spl);
  // The cutoff given sample by sample.
  void process_block_fm(float dst_ptr[], const float src_ptr[], const float freq_arr[], long nbr_spl);
  void clear_buffers();
  // True when no state value is denormal.
  bool check_denormal() const;

private:
  __m128 _y;
  float _x = 0;
  float _r = 0;
  float _p = 0;
  float _g = 0;
  float _out_gain = 1;
  float _out_gain_cur = 1;
  float _lerp_step = 1.0f / 256;
  float _fs = 44100;
  float _freq = 1000;
  float _reso = 0;
};

} // namespace kiv::dsp
