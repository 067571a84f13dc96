#pragma once

namespace kiv::tessor::genlib {

// The designs of both 4x cascades: 69 dB, the steep filter (transition
// 0.01, 8 coefficients) at the lower rate, the loose one (0.2, 3) above it.
constexpr double RESAMPLER_4X_ATTEN = 69;
constexpr double RESAMPLER_4X_TBW_12 = 0.01;
constexpr double RESAMPLER_4X_TBW_24 = 0.2;

} // namespace kiv::tessor::genlib
