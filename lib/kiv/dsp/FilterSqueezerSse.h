#pragma once

#include <xmmintrin.h>

namespace kiv::dsp {

// One channel of the squeezer: the four-pole saturating ladder whose
// resonance feedback a fatness control pulls towards coarse steps; Op acts
// on the third stage each sample (FilterSqueezerOpBypass or
// FilterSqueezerOpDefect). Single precision; the object lies on a 16-byte
// boundary.
template <class Op>
class FilterSqueezerSse {
public:
  FilterSqueezerSse();

  // The internal rate; also how fast the output gain follows its target.
  void set_sample_freq(float fs);
  // Stored only; update_eq computes.
  void set_freq(float freq) { _freq = freq; }
  void set_reso(float reso) { _reso = reso; }
  // 0 to 1; the feedback's step and how far it is pulled there.
  void set_fatness(float fatness);
  float get_freq() const { return _freq; }
  // Coefficients from the exact tangent (and the operator's settings).
  void update_eq();
  // Coefficients from the polynomial tangent, for sweeps.
  void set_freq_and_update_eq_fast(float freq);

  float process_sample(float x);
  void process_block(float buf_ptr[], long nbr_spl);
  // Stage outputs and previous input to 0; the output gain stays.
  void clear_buffers();

  const Op &use_op() const { return _op; }

private:
  void set_coefs(float g, float a, float k, float gc);

  __m128 _s;
  float _u1 = 0;
  float _k = 0;
  float _a = 0;
  float _g = 0;
  float _gc = 1;
  float _gout = 1;
  float _gs = 1378.125f / 44100;
  float _q = 1;
  float _inv_q = 1;
  float _mix = 0;
  float _fs = 44100;
  float _freq = 1000;
  float _reso = 0;
  float _fatness = 0;
  Op _op;
};

} // namespace kiv::dsp

#include "kiv/dsp/FilterSqueezerSse.hpp"
