#include "kiv/zarn/WindowImpl.h"

#include <cmath>

namespace kiv::zarn {

namespace {

int round_half_up(float x) { return static_cast<int>(std::floor(static_cast<double>(x) + 0.5)); }

// One dimension: low stays, high moves.
bool clamp_span(int low, int &high, float min_len, float max_len) {
  const int old_high = high;
  if (min_len > static_cast<float>(high - low)) {
    high = low + round_half_up(min_len);
  }
  if (max_len < static_cast<float>(high - low)) {
    high = low + round_half_up(max_len);
  }
  return high != old_high;
}

} // namespace

bool WindowImpl::clamp_sizing(EdgeRect &rect, const kiv::zarw::Size &min_bounds, const kiv::zarw::Size &max_bounds) {
  const bool width_flag = clamp_span(rect._left, rect._right, min_bounds._width, max_bounds._width);
  const bool height_flag = clamp_span(rect._top, rect._bottom, min_bounds._height, max_bounds._height);
  return width_flag || height_flag;
}

} // namespace kiv::zarn
