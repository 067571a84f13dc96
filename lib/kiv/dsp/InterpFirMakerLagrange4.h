#pragma once

namespace kiv::dsp {

// The four taps of third-order Lagrange interpolation for a fractional
// delay: fir[k] weighs the k-th of four successive samples, oldest first;
// d = 0 gives the second sample exactly, d = 1 the third. Measured from the
// newest, the taps thus add one sample of delay of their own (get_delay).
template <class T>
class InterpFirMakerLagrange4 {
public:
  static constexpr int FIR_LEN = 4;

  static constexpr int get_delay() { return 1; }
  static void make_interpolator(T fir[FIR_LEN], T d) {
    const T dp1 = d + T(1);
    const T dm1 = d - T(1);
    const T dm2 = d - T(2);
    fir[0] = -d * dm1 * dm2 * T(1.0 / 6);
    fir[1] = dp1 * dm1 * dm2 * T(0.5);
    fir[2] = -dp1 * d * dm2 * T(0.5);
    fir[3] = dp1 * d * dm1 * T(1.0 / 6);
  }
};

} // namespace kiv::dsp
