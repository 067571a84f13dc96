#include "pirl/PolyphaseIir2Designer.h"

#include <cmath>
#include <numbers>

namespace pirl {

namespace {

// Terms of the theta-function sums stop once they no longer count.
constexpr double TERM_LIMIT = 1e-100;

} // namespace

int PolyphaseIir2Designer::compute_coefs(double coef_arr[], double attenuation, double transition) {
  double k = 0;
  double q = 0;
  compute_transition_param(k, q, transition);
  const int order = compute_order(attenuation, q);
  const int nbr_coefs = (order - 1) / 2;
  for (int i = 0; i < nbr_coefs; ++i) {
    coef_arr[i] = compute_coef(i, k, q, order);
  }
  return nbr_coefs;
}

void PolyphaseIir2Designer::compute_coefs_spec_order_tbw(double coef_arr[], int nbr_coefs, double transition) {
  double k = 0;
  double q = 0;
  compute_transition_param(k, q, transition);
  const int order = nbr_coefs * 2 + 1;
  for (int i = 0; i < nbr_coefs; ++i) {
    coef_arr[i] = compute_coef(i, k, q, order);
  }
}

double PolyphaseIir2Designer::compute_atten_from_order_tbw(int nbr_coefs, double transition) {
  double k = 0;
  double q = 0;
  compute_transition_param(k, q, transition);
  return compute_atten(q, nbr_coefs * 2 + 1);
}

int PolyphaseIir2Designer::compute_nbr_coefs_from_proto(double attenuation, double transition) {
  double k = 0;
  double q = 0;
  compute_transition_param(k, q, transition);
  return (compute_order(attenuation, q) - 1) / 2;
}

int PolyphaseIir2Designer::compute_order(double attenuation, double q) {
  const double p = std::pow(10.0, -attenuation / 10);
  const double a = p / (1 - p);
  int order = static_cast<int>(std::ceil(std::log(a * a / 16) / std::log(q)));
  if ((order & 1) == 0) {
    ++order;
  }
  // Attenuations under about 1 dB give an order of 1 or less (negative for
  // the lowest): the smallest filter has order 3.
  if (order < 3) {
    order = 3;
  }
  return order;
}

double PolyphaseIir2Designer::compute_atten(double q, int order) {
  const double x = std::exp(order * 0.5 * std::log(q));
  return -10 * std::log10(4 * x / (1 + 4 * x));
}

void PolyphaseIir2Designer::compute_transition_param(double &k, double &q, double transition) {
  k = std::tan((1 - transition * 2) * std::numbers::pi / 4);
  k *= k;
  const double r = std::pow(1 - k * k, 0.25);
  const double e = (1 - r) / (2 * (1 + r));
  const double e4 = e * e * e * e;
  q = e * (1 + e4 * (2 + e4 * (15 + 150 * e4)));
}

double PolyphaseIir2Designer::compute_coef(int index, double k, double q, int order) {
  const double c = index + 1;
  const double pi = std::numbers::pi;

  double num = 0;
  for (int i = 0;; ++i) {
    const double term = std::pow(q, i * (i + 1)) * std::sin((i * 2 + 1) * c * pi / order);
    num += ((i & 1) != 0) ? -term : term;
    if (std::fabs(term) <= TERM_LIMIT) {
      break;
    }
  }
  num *= std::pow(q, 0.25);

  double den = 0.5;
  for (int i = 1;; ++i) {
    const double term = std::pow(q, i * i) * std::cos(i * 2 * c * pi / order);
    den += ((i & 1) != 0) ? -term : term;
    if (std::fabs(term) <= TERM_LIMIT) {
      break;
    }
  }

  const double w = (num / den) * (num / den);
  const double x = std::sqrt((1 - w * k) * (1 - w / k)) / (1 + w);
  return (1 - x) / (1 + x);
}

} // namespace pirl
