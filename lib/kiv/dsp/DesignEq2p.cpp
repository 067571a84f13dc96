#include "kiv/dsp/DesignEq2p.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kiv::dsp {

namespace {

void set3(double v[3], double v0, double v1, double v2) {
  v[0] = v0;
  v[1] = v1;
  v[2] = v2;
}

} // namespace

void DesignEq2p::make_dc_killer(double b[3], double a[3]) {
  set3(b, 0, 0, 1);
  set3(a, 1, 4.0 / 3.0, 1);
}

void DesignEq2p::make_3db_shelf_lo(double b[3], double a[3], double q, double gain) {
  set3(b, gain, std::sqrt(gain) / q, 1);
  set3(a, 1, 1 / q, 1);
}

void DesignEq2p::make_3db_shelf_hi(double b[3], double a[3], double q, double gain) {
  set3(b, 1, std::sqrt(gain) / q, gain);
  set3(a, 1, 1 / q, 1);
}

void DesignEq2p::make_3db_peak(double b[3], double a[3], double q, double gain) {
  set3(b, 1, gain / q, 1);
  set3(a, 1, 1 / q, 1);
}

void DesignEq2p::make_mid_shelf_lo(double b[3], double a[3], double q, double gain) {
  const double sq = std::sqrt(gain);
  set3(b, gain, std::pow(gain, 0.75) / q, sq);
  set3(a, 1, std::pow(gain, 0.25) / q, sq);
}

void DesignEq2p::make_mid_shelf_hi(double b[3], double a[3], double q, double gain) {
  const double sq = std::sqrt(gain);
  set3(b, 1, std::pow(gain, 0.25) / q, sq);
  set3(a, 1, std::pow(gain, -0.25) / q, 1 / sq);
}

void DesignEq2p::make_mid_peak(double b[3], double a[3], double q, double gain) {
  const double sq = std::sqrt(gain);
  set3(b, 1, sq / q, 1);
  set3(a, 1, 1 / (sq * q), 1);
}

void DesignEq2p::make_low_pass(double b[3], double a[3], double q) {
  set3(b, 1, 0, 0);
  set3(a, 1, 1 / q, 1);
}

void DesignEq2p::make_hi_pass(double b[3], double a[3], double q) {
  set3(b, 0, 0, 1);
  set3(a, 1, 1 / q, 1);
}

void DesignEq2p::make_nyq_peak(float bz[3], float az[3], double g0, double g, double gb, double w0, double dw) {
  const double pi = std::numbers::pi;
  const double f = std::fabs(g * g - gb * gb);
  const double g00 = std::fabs(g * g - g0 * g0);
  const double f00 = std::fabs(gb * gb - g0 * g0);
  if (f <= 0 || g00 <= 0 || f00 <= 0) {
    // No boost or cut, or a degenerate band: unity at the reference gain.
    bz[0] = float(g0);
    bz[1] = 0;
    bz[2] = 0;
    az[0] = 1;
    az[1] = 0;
    az[2] = 0;
    return;
  }
  const double w0p = w0 * w0 - pi * pi;
  const double num = g0 * g0 * w0p * w0p + g * g * f00 * pi * pi * dw * dw / f;
  const double den = w0p * w0p + f00 * pi * pi * dw * dw / f;
  const double g1 = std::sqrt(num / den);
  const double g01 = std::fabs(g * g - g0 * g1);
  const double g11 = std::fabs(g * g - g1 * g1);
  const double f01 = std::fabs(gb * gb - g0 * g1);
  const double f11 = std::fabs(gb * gb - g1 * g1);
  const double tw = std::tan(w0 / 2);
  const double w2 = std::sqrt(g11 / g00) * tw * tw;
  const double dww = (1 + std::sqrt(f00 / f11) * w2) * std::tan(dw / 2);
  const double c = f11 * dww * dww - 2 * w2 * (f01 - std::sqrt(f00 * f11));
  const double d = 2 * w2 * (g01 - std::sqrt(g00 * g11));
  const double aa = std::sqrt(std::max((c + d) / f, 0.0));
  const double bb = std::sqrt(std::max((g * g * c + gb * gb * d) / f, 0.0));
  const double norm = 1 / (1 + w2 + aa);
  bz[0] = float((g1 + g0 * w2 + bb) * norm);
  bz[1] = float(-2 * (g1 - g0 * w2) * norm);
  bz[2] = float((g1 - bb + g0 * w2) * norm);
  az[0] = 1;
  az[1] = float(-2 * (1 - w2) * norm);
  az[2] = float((1 + w2 - aa) * norm);
}

void DesignEq2p::make_nyq_peak(float bz[3], float az[3], double q, double gain, double freq, double nyquist) {
  const double pi = std::numbers::pi;
  const double iq = 1 / q;
  const double e = (std::sqrt(iq * iq + 4) - iq) / 2;
  const double hi = std::min(freq / e, 0.499 * nyquist);
  const double lo = std::min(freq * e, 0.498 * nyquist);
  const double dw = pi * (hi - lo) / nyquist;
  make_nyq_peak(bz, az, 1, gain, std::sqrt(gain), pi * freq / nyquist, dw);
}

} // namespace kiv::dsp
