#pragma once

#include <cmath>

namespace kiv::math {

// An exponential curve through (0, 0) and (1, 1), steeper with k > 0:
// (e^(x·k) − 1) / (e^k − 1).
inline double pseudo_expe(double x, double k) { return std::expm1(x * k) / std::expm1(k); }

// Its inverse: ln((e^k − 1)·y + 1) / k.
inline double pseudo_loge(double y, double k) { return std::log1p(std::expm1(k) * y) / k; }

} // namespace kiv::math
