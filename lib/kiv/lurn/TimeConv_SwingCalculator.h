#pragma once

#include "kiv/lurn/SeqInfoLinearTime.h"
#include "kiv/lurn/TimeConv.h"

#include <cmath>

namespace kiv::lurn {

// Runs a swing curve F (TimeConv::SwingFuncDirect or SwingFuncInverse) over
// the periods of a grid.
template <class F>
class TimeConv_SwingCalculator {
public:
  static double apply_swing_to_beats(double beat, double ref_beat, int denom, SwingResol resol, double swing) {
    // A signature without a positive denominator has no grid.
    if (swing == 0.5 || denom <= 0) {
      return beat;
    }
    double per_beat = denom * 0.25;
    if (resol == SwingResol_HALF_BEAT) {
      per_beat *= 2;
    }
    const double a = per_beat * (beat - ref_beat);
    const double m = std::floor(a);
    return ref_beat + (m + F::evaluate(a - m, swing)) / per_beat;
  }

  static double apply_swing_to_beats(double beat, const SeqInfoLinearTime &time_map, SwingResol resol, double swing) {
    if (swing == 0.5) {
      return beat;
    }
    const int index = time_map.get_seg_index_at(beat);
    if (index < 0) {
      return beat;
    }
    const SeqInfoLinearTimeSeg &seg = time_map.use_seg(index);
    return apply_swing_to_beats(beat, seg.get_bar_timestamp_beat(), seg.get_timesig_denom(), resol, swing);
  }
};

} // namespace kiv::lurn
