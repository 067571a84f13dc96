#include "kiv/dsp/TransS.h"

#include <cmath>
#include <numbers>

namespace kiv::dsp {

void TransS::conv_roots_real_to_poly_1(double poly[2], double k, double r) {
  poly[0] = -k * r;
  poly[1] = k;
}

void TransS::conv_roots_real_to_poly_2(double poly[3], double k, double r1, double r2) {
  poly[0] = k * r1 * r2;
  poly[1] = -k * (r1 + r2);
  poly[2] = k;
}

void TransS::conv_roots_cplx_to_poly_2(double poly[3], double k, Cplx r) {
  poly[0] = k * std::norm(r);
  poly[1] = -2 * k * r.real();
  poly[2] = k;
}

void TransS::conv_lp_pz_to_pb_pz(Cplx &z1, Cplx &z2, Cplx z, double bw) {
  const Cplx u = bw * z;
  const Cplx v = u * u - 4.0;
  // A nearly real-free discriminant is taken as purely imaginary, so that
  // rounding cannot tip the roots off the axis they belong on.
  double arg = 0;
  if (std::fabs(v.real()) < 1e-9) {
    arg = (v.imag() > 0) ? std::numbers::pi / 2 : (v.imag() < 0) ? -std::numbers::pi / 2 : 0;
  } else {
    arg = std::arg(v);
  }
  const Cplx root = std::polar(std::sqrt(std::abs(v)), arg / 2);
  z1 = (u + root) * 0.5;
  z2 = (u - root) * 0.5;
}

void TransS::conv_lp_ap_to_pb_biq(double b1[3], double a1[3], double b2[3], double a2[3], Cplx p, double bw) {
  Cplx p1;
  Cplx p2;
  conv_lp_pz_to_pb_pz(p1, p2, p, bw);
  b1[0] = 0;
  b1[1] = bw;
  b1[2] = 0;
  b2[0] = 0;
  b2[1] = bw;
  b2[2] = 0;
  a1[0] = 1;
  a1[1] = -2 * p1.real();
  a1[2] = std::norm(p1);
  a2[0] = 1;
  a2[1] = -2 * p2.real();
  a2[2] = std::norm(p2);
}

} // namespace kiv::dsp
