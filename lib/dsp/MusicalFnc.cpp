#include "dsp/MusicalFnc.h"

#include <cmath>

namespace dsp {

double MusicalFnc::round_to_ratio(double semitones) {
  const double o = semitones / 12.0;
  const double oct = std::floor(o + 0.5);
  const double r = std::exp2(o - oct);
  for (int den = 1; den < 100; ++den) {
    const double m = den * r;
    const double num = std::floor(m + 0.5);
    if (std::fabs(m - num) < 0.04) {
      return (std::log2(num / den) + oct) * 12.0;
    }
  }
  return semitones;
}

} // namespace dsp
