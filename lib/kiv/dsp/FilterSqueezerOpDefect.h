#pragma once

#include <cmath>

namespace kiv::dsp {

// The defect squeezer: its third stage flips sign once its magnitude passes
// a threshold that falls with fatness and resonance.
class FilterSqueezerOpDefect {
public:
  static constexpr float THRESHOLD_BASE = 1.25f;

  void config(float reso, float fatness) { _threshold = THRESHOLD_BASE - fatness - reso / 8; }
  float process_sample(float x) const { return (std::fabs(x) > _threshold) ? -x : x; }
  float get_threshold() const { return _threshold; }

private:
  float _threshold = THRESHOLD_BASE;
};

} // namespace kiv::dsp
