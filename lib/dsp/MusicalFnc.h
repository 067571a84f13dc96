#pragma once

namespace dsp {

class MusicalFnc {
public:
  // Snaps an interval in semitones to the nearest simple frequency ratio
  // (denominator below 100, within 0.04); unchanged when none is close.
  static double round_to_ratio(double semitones);
};

} // namespace dsp
