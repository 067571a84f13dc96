#pragma once

namespace pirl {

// One 128-bit row of a half-band filter: four all-pass cells side by side,
// their coefficients and their last outputs.
struct alignas(16) StageDataSse {
  float _coef[4] = {};
  float _mem[4] = {};
};

} // namespace pirl
