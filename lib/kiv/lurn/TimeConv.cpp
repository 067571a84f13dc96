#include "kiv/lurn/TimeConv.h"

#include "kiv/lurn/TimeConv_SwingCalculator.h"
#include "kiv/lurn/TimeSig.h"

namespace kiv::lurn {

float TimeConv::conv_bar_duration_to_beats(const TimeSig &sig) {
  return conv_bar_duration_to_beats(sig.get_numer(), sig.get_denom());
}

double TimeConv::apply_swing_to_beats(double beat, double ref_beat, int denom, SwingResol resol, double swing) {
  return TimeConv_SwingCalculator<SwingFuncDirect>::apply_swing_to_beats(beat, ref_beat, denom, resol, swing);
}

double TimeConv::invert_swing_to_beats(double beat, double ref_beat, int denom, SwingResol resol, double swing) {
  return TimeConv_SwingCalculator<SwingFuncInverse>::apply_swing_to_beats(beat, ref_beat, denom, resol, swing);
}

double TimeConv::apply_swing_to_beats(double beat, const SeqInfoLinearTime &time_map, SwingResol resol,
                                      double swing) {
  return TimeConv_SwingCalculator<SwingFuncDirect>::apply_swing_to_beats(beat, time_map, resol, swing);
}

double TimeConv::invert_swing_to_beats(double beat, const SeqInfoLinearTime &time_map, SwingResol resol,
                                       double swing) {
  return TimeConv_SwingCalculator<SwingFuncInverse>::apply_swing_to_beats(beat, time_map, resol, swing);
}

} // namespace kiv::lurn
