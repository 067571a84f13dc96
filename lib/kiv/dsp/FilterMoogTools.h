#pragma once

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
};

} // namespace kiv::dsp
