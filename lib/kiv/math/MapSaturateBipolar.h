#pragma once

namespace kiv::math {

// A soft saturator with unit slope at 0 and limits +/-L, L = LIM_NUM / LIM_DEN:
// sat(x) = L - L^2 / (x + L) for x >= 0, odd for x < 0. Cheap (one division)
// and smooth, for modulation curves.
template <class T, int LIM_NUM, int LIM_DEN>
class MapSaturateBipolar {
public:
  static constexpr T LIM = T(LIM_NUM) / T(LIM_DEN);

  static T saturate(T x) {
    if (x >= 0) {
      return LIM - LIM * LIM / (x + LIM);
    }
    return -LIM - LIM * LIM / (x - LIM);
  }
};

} // namespace kiv::math
