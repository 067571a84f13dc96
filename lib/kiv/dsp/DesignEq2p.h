#pragma once

namespace kiv::dsp {

// s-plane designs of second-order sections: b[3] and a[3] hold the
// coefficients of s^0, s^1, s^2, with s normalised so that 1 is the design
// frequency. q is the quality factor, gain is linear.
class DesignEq2p {
public:
  DesignEq2p() = delete;

  static void make_dc_killer(double b[3], double a[3]);
  static void make_3db_shelf_lo(double b[3], double a[3], double q, double gain);
  static void make_3db_shelf_hi(double b[3], double a[3], double q, double gain);
  static void make_3db_peak(double b[3], double a[3], double q, double gain);
  static void make_mid_shelf_lo(double b[3], double a[3], double q, double gain);
  static void make_mid_shelf_hi(double b[3], double a[3], double q, double gain);
  static void make_mid_peak(double b[3], double a[3], double q, double gain);
  static void make_low_pass(double b[3], double a[3], double q);
  static void make_hi_pass(double b[3], double a[3], double q);

  // A z-plane peak with a prescribed gain at Nyquist: reference gain g0,
  // peak gain g, gain gb at the band edges, centre w0 and width dw in radians
  // per sample. Gains equal to each other give a plain pass-through.
  static void make_nyq_peak(float bz[3], float az[3], double g0, double g, double gb, double w0, double dw);
  // The same from a quality factor, a linear gain and a frequency in Hz.
  static void make_nyq_peak(float bz[3], float az[3], double q, double gain, double freq, double nyquist);
};

} // namespace kiv::dsp
