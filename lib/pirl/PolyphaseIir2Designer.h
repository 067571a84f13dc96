#pragma once

namespace pirl {

// Coefficients of two-path polyphase IIR half-band filters (elliptic
// half-band design), in double precision, for configuration time only.
// Transitions are relative to the sampling rate, attenuations in dB.
class PolyphaseIir2Designer {
public:
  PolyphaseIir2Designer() = delete;

  // Fills coef_arr, rising between 0 and 1, and returns their number.
  static int compute_coefs(double coef_arr[], double attenuation, double transition);
  // Exactly nbr_coefs coefficients for the given transition.
  static void compute_coefs_spec_order_tbw(double coef_arr[], int nbr_coefs, double transition);
  static double compute_atten_from_order_tbw(int nbr_coefs, double transition);
  static int compute_nbr_coefs_from_proto(double attenuation, double transition);

  static int compute_order(double attenuation, double q);
  static double compute_atten(double q, int order);
  static void compute_transition_param(double &k, double &q, double transition);
  static double compute_coef(int index, double k, double q, int order);
};

} // namespace pirl
