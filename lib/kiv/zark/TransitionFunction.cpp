#include "kiv/zark/TransitionFunction.h"

#include <cmath>

namespace kiv::zark {

float step(float t) { return t >= 1.f ? 1.f : 0.f; }

float inverse_step(float t) { return t > 0.f ? 1.f : 0.f; }

float linear(float t) { return t; }

float ease_in(float t) { return t * t; }

float ease_out(float t) { return 2.f * t - t * t; }

float ease_in_ease_out(float t) { return 3.f * t * t - 2.f * t * t * t; }

float elastic(float t) {
  const double x = t;
  return float(0.25 * (1.0 - std::exp(-10.0 * x) + std::exp(-x) * std::sin(12.566370614359172 * x)));
}

} // namespace kiv::zark
