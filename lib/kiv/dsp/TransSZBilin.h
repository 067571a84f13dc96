#pragma once

namespace kiv::dsp {

// The bilinear transform from s-plane sections to z-plane sections, with
// frequency pre-warping.
class TransSZBilin {
public:
  TransSZBilin() = delete;

  // Maps an s-plane section normalised at f0 to the z-plane at sample rate
  // fs, f0 landing exactly (0 < f0 < fs / 2). az[0] is 1.
  static void map_s_to_z(float bz[3], float az[3], const double bs[3], const double as[3], double f0, double fs);
  static void map_s_to_z(double bz[3], double az[3], const double bs[3], const double as[3], double f0, double fs);

  // Where f must be put so that it lands at f after a transform pre-warped
  // at f_ref.
  static double prewarp_freq_rel(double f, double f_ref, double fs);
  // prewarp_freq_rel(f, f_ref, fs) / f.
  static double prewarp_freq_rel_mul(double f, double f_ref, double fs);
  // Moves a section's own resonance (at sqrt(a2 / a0), relative to f_ref)
  // so that it lands right after a transform pre-warped at f_ref.
  static void prewarp_biquad(double b[3], double a[3], double f_ref, double fs_rel);
};

} // namespace kiv::dsp
