#pragma once

#include <cmath>
#include <xmmintrin.h>

namespace kiv::dsp {

// Coefficients of the four-pole saturating ladders: each stage is a
// bilinear one-pole y = g * (x + x') - p * y', fed back from the last stage
// by r, with an output gain that makes up for the level the resonance takes.
// The relative cutoff fr = freq / fs is held to [FR_MIN, FR_MAX]: at 0 or
// beyond half the rate the tangent has no finite value.
class FilterMoogTools {
public:
  FilterMoogTools() = delete;

  static constexpr double FR_MIN = 1e-6;
  static constexpr double FR_MAX = 0.49;

  struct Coefs {
    float _g;
    float _p;
    float _r;
    float _out_gain;
  };

  // The exact tangent; resonance gain 11 / cubic.
  static Coefs update_internal_variables(double freq, double fs, double reso);
  // A fifth-order tangent, for per-sample sweeps; resonance gain 12 / cubic.
  static Coefs update_internal_variables_fast(float freq, float fs, float reso);

  static double limit_fr(double fr);
  static float limit_fr(float fr);

  // The feedback taken from the last stage: biased by 1/8, clipped to ±1,
  // shaped by a cubic, minus the bias's own value, so silence feeds back 0.
  static inline float shape_fdbk(float s3) {
    float v = s3 + 0.125f;
    v = (v < -1) ? -1 : ((v > 1) ? 1 : v);
    return v + v * (std::fabs(v) - v * v) - 0.138671875f;
  }

  // The four stage memories pulled back softly beyond ±1: each loses half
  // the square of its excess.
  static inline __m128 limit_stages(__m128 y) {
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 clipped = _mm_max_ps(_mm_min_ps(y, one), _mm_sub_ps(_mm_setzero_ps(), one));
    const __m128 e = _mm_sub_ps(y, clipped);
    const __m128 abs_e = _mm_andnot_ps(_mm_set1_ps(-0.0f), e);
    return _mm_sub_ps(y, _mm_mul_ps(_mm_mul_ps(abs_e, e), _mm_set1_ps(0.5f)));
  }
};

} // namespace kiv::dsp
