#include "kiv/lurn/SeqInfoLinearTimeSeg.h"

#include "kiv/lurn/FloorInt32.h"
#include "kiv/lurn/TimeConv.h"

#include <cmath>

namespace kiv::lurn {

void SeqInfoLinearTimeSeg::set_info(double tempo, double ts_beat, double ts_spl, std::int32_t numer,
                                    std::int32_t denom, std::int32_t bar_index, double bar_ts_beat) {
  _tempo = tempo;
  _ts_beat = ts_beat;
  _ts_spl = ts_spl;
  _timesig_num = numer;
  _timesig_den = denom;
  _bar_index = bar_index;
  _bar_ts_beat = bar_ts_beat;
  _bar_len_beat = TimeConv::conv_bar_duration_to_beats(numer, denom);
}

double SeqInfoLinearTimeSeg::conv_beat_to_spl(double beat, double fs) const {
  return TimeConv::conv_beat_to_spl(beat - _ts_beat, _tempo, fs) + _ts_spl;
}

double SeqInfoLinearTimeSeg::conv_spl_to_beat(double spl, double fs) const {
  return TimeConv::conv_spl_to_beat(spl - _ts_spl, _tempo, fs) + _ts_beat;
}

std::int32_t SeqInfoLinearTimeSeg::conv_beat_to_bar(double beat) const {
  double bars_from_ref;
  double q;
  return conv_beat_to_bar_internal(bars_from_ref, q, beat);
}

void SeqInfoLinearTimeSeg::conv_beat_to_bar(std::int32_t &bar, double &pos_in_bar, double beat) const {
  double bars_from_ref;
  double q;
  bar = conv_beat_to_bar_internal(bars_from_ref, q, beat);
  pos_in_bar = q - bars_from_ref;
}

void SeqInfoLinearTimeSeg::conv_beat_to_bar(std::int32_t &bar, double &pos_in_bar, double &bar_start,
                                            double beat) const {
  double bars_from_ref;
  double q;
  bar = conv_beat_to_bar_internal(bars_from_ref, q, beat);
  pos_in_bar = q - bars_from_ref;
  bar_start = bars_from_ref * _bar_len_beat + _bar_ts_beat;
}

std::int32_t SeqInfoLinearTimeSeg::conv_spl_to_bar(double spl, double fs) const {
  return conv_beat_to_bar(conv_spl_to_beat(spl, fs));
}

std::int32_t SeqInfoLinearTimeSeg::conv_beat_to_bar_internal(double &bars_from_ref, double &q, double beat) const {
  q = (beat - _bar_ts_beat) / _bar_len_beat;
  bars_from_ref = std::floor(q);
  return add_int32_sat(_bar_index, bars_from_ref);
}

} // namespace kiv::lurn
