#include "kiv/dsp/TransSZBilin.h"

#include <cmath>
#include <numbers>

namespace kiv::dsp {

void TransSZBilin::map_s_to_z(double bz[3], double az[3], const double bs[3], const double as[3], double f0,
                              double fs) {
  const double k = 1 / std::tan(std::numbers::pi * f0 / fs);
  const double kk = k * k;
  const double g = 1 / (as[0] + k * as[1] + kk * as[2]);
  bz[0] = g * (bs[0] + k * bs[1] + kk * bs[2]);
  bz[1] = g * 2 * (bs[0] - kk * bs[2]);
  bz[2] = g * (bs[0] - k * bs[1] + kk * bs[2]);
  az[0] = 1;
  az[1] = 2 * g * (as[0] - kk * as[2]);
  az[2] = g * (as[0] - k * as[1] + kk * as[2]);
}

void TransSZBilin::map_s_to_z(float bz[3], float az[3], const double bs[3], const double as[3], double f0,
                              double fs) {
  double bzd[3];
  double azd[3];
  map_s_to_z(bzd, azd, bs, as, f0, fs);
  for (int i = 0; i < 3; ++i) {
    bz[i] = float(bzd[i]);
    az[i] = float(azd[i]);
  }
}

double TransSZBilin::prewarp_freq_rel(double f, double f_ref, double fs) {
  const double pi = std::numbers::pi;
  return f_ref * std::tan(pi * f / fs) / std::tan(pi * f_ref / fs);
}

double TransSZBilin::prewarp_freq_rel_mul(double f, double f_ref, double fs) {
  return prewarp_freq_rel(f, f_ref, fs) / f;
}

void TransSZBilin::prewarp_biquad(double b[3], double a[3], double f_ref, double fs_rel) {
  const double pi = std::numbers::pi;
  // The resonance, relative to f_ref, is where a0 + a1 s + a2 s^2 peaks.
  const double w = std::sqrt(a[0] / a[2]);
  // s -> k s moves it to w / k: k puts it where the warped transform needs it.
  const double k = std::tan(pi * f_ref / fs_rel) * w / std::tan(pi * w * f_ref / fs_rel);
  b[1] *= k;
  a[1] *= k;
  b[2] *= k * k;
  a[2] *= k * k;
}

} // namespace kiv::dsp
