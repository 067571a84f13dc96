#pragma once

#include <complex>

namespace kiv::dsp {

// Poles, zeros and polynomials of s-plane designs (coefficients of s^0, s^1,
// s^2 in that order).
class TransS {
public:
  using Cplx = std::complex<double>;

  TransS() = delete;

  // k (s - r): (-k r, k).
  static void conv_roots_real_to_poly_1(double poly[2], double k, double r);
  // k (s - r1)(s - r2).
  static void conv_roots_real_to_poly_2(double poly[3], double k, double r1, double r2);
  // k (s - r)(s - conj r).
  static void conv_roots_cplx_to_poly_2(double poly[3], double k, Cplx r);
  // The two band-pass roots (centre 1, bandwidth bw) of a low-pass pole or
  // zero z: the roots of s^2 - bw z s + 1.
  static void conv_lp_pz_to_pb_pz(Cplx &z1, Cplx &z2, Cplx z, double bw);
  // A low-pass all-pole pole p made band-pass: two sections in series.
  static void conv_lp_ap_to_pb_biq(double b1[3], double a1[3], double b2[3], double a2[3], Cplx p, double bw);
};

} // namespace kiv::dsp
