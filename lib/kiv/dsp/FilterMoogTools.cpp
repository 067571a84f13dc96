#include "kiv/dsp/FilterMoogTools.h"

#include <cmath>
#include <numbers>

namespace kiv::dsp {

namespace {

template <class T>
T cubic(T fr) {
  return fr * (fr * (fr * T(8) + T(5)) + T(6)) + T(2);
}

template <class T>
T out_gain(T fr, T reso) {
  const T d = fr - T(0.25);
  return reso * (T(24) * d * d + T(0.5)) + (T(1) - reso);
}

} // namespace

double FilterMoogTools::limit_fr(double fr) {
  // Written so that a NaN lands on the low bound.
  if (!(fr >= FR_MIN)) {
    return FR_MIN;
  }
  return (fr <= FR_MAX) ? fr : FR_MAX;
}

float FilterMoogTools::limit_fr(float fr) {
  if (!(fr >= float(FR_MIN))) {
    return float(FR_MIN);
  }
  return (fr <= float(FR_MAX)) ? fr : float(FR_MAX);
}

FilterMoogTools::Coefs FilterMoogTools::update_internal_variables(double freq, double fs, double reso) {
  const double fr = limit_fr(freq / fs);
  const double inv_t = 1 / std::tan(std::numbers::pi * fr);
  const double g = 1 / (inv_t + 1);
  Coefs c{};
  c._g = float(g);
  c._p = float(g * (1 - inv_t));
  c._r = float(reso * 11 / cubic(fr));
  c._out_gain = float(out_gain(fr, reso));
  return c;
}

FilterMoogTools::Coefs FilterMoogTools::update_internal_variables_fast(float freq, float fs, float reso) {
  const float fr = limit_fr(freq / fs);
  const float u = std::numbers::pi_v<float> * fr;
  const float u2 = u * u;
  const float w = 1 / (u * (1 + u2 * (1.0f / 3 + u2 * (2.0f / 15))));
  const float g = 1 / (w + 1);
  Coefs c{};
  c._g = g;
  c._p = g * (1 - w);
  c._r = reso * 12 / cubic(fr);
  c._out_gain = out_gain(fr, reso);
  return c;
}

} // namespace kiv::dsp
