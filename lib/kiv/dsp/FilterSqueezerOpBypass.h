#pragma once

namespace kiv::dsp {

// The plain squeezer: its third stage is left as it is.
class FilterSqueezerOpBypass {
public:
  void config(float, float) {}
  float process_sample(float x) const { return x; }
};

} // namespace kiv::dsp
