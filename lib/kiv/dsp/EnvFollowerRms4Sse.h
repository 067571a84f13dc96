#pragma once

#include <xmmintrin.h>

namespace kiv::dsp {

// Four RMS followers in the lanes of one vector, over frames of four
// floats: each follows the square of its lane with an attack time (rising)
// and a release time (falling), and outputs the square root. MEM is
// Vect128MemOpAlign or Vect128MemOpUnalign. The object lies on a 16-byte
// boundary. Real-time safe.
template <class MEM>
class EnvFollowerRms4Sse {
public:
  EnvFollowerRms4Sse();

  // Hz, > 0.
  void set_sample_freq(double fs);
  // Seconds, every lane; a time of one sample or less follows at once.
  void set_times_same(float atk, float rls);
  // nbr_spl frames of four; dst may be src.
  void process_block(float dst_ptr[], const float src_ptr[], long nbr_spl);
  void clear_buffers();

private:
  void update_coefs();

  __m128 _state;
  __m128 _coef_a;
  // The attack and release coefficients XORed: a mask picks one without a branch.
  __m128 _coef_r;
  float _time_a = 0.001f;
  float _time_r = 0.1f;
  double _sample_freq = 44100;
};

} // namespace kiv::dsp

#include "kiv/dsp/EnvFollowerRms4Sse.hpp"
