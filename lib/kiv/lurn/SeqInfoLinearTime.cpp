#include "kiv/lurn/SeqInfoLinearTime.h"

#include "kiv/lurn/FloorInt32.h"
#include "kiv/lurn/TempoList.h"
#include "kiv/lurn/TimeConv.h"
#include "kiv/lurn/TimeSigList.h"

#include <algorithm>
#include <cmath>

namespace kiv::lurn {

namespace {

// Events this close to the walk's position take effect there.
constexpr double POS_TOL = 0.00001;

// Last segment whose key is <= val; segment 0 when val lies before the first.
// Among equal keys the last one wins.
template <class K, class V>
int search_seg(const std::vector<SeqInfoLinearTimeSeg> &seg_list, V val, K key) {
  if (seg_list.empty()) {
    return -1;
  }
  int lo = 0;
  int hi = static_cast<int>(seg_list.size()) - 1;
  while (lo != hi) {
    const int mid = (lo + hi + 1) / 2;
    if (val >= key(seg_list[mid])) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

bool is_in_range(double beat) {
  return std::isfinite(beat) && std::fabs(beat) <= SeqInfoLinearTime::MAX_BEAT;
}

bool is_usable(const TempoEvent &evt) {
  return evt.get_tempo() > 0 && std::isfinite(evt.get_tempo()) && is_in_range(evt.get_timestamp());
}

// Beat at which sig would start under the walk's current bar length.
double compute_sig_pos(const TimeSig &sig, const SeqInfoLinearTime::Cursor &cur) {
  const double nbr_bars = static_cast<double>(sig.get_bar()) - static_cast<double>(cur._bar);
  return cur._bar_ts + nbr_bars * cur._bar_len_beat;
}

bool is_usable(const TimeSig &sig, const SeqInfoLinearTime::Cursor &cur) {
  return sig.get_numer() > 0 && sig.get_denom() > 0 && is_in_range(compute_sig_pos(sig, cur));
}

} // namespace

SeqInfoLinearTime::Cursor::Cursor(double sample_freq) : _sample_freq(sample_freq) {}

double SeqInfoLinearTime::Cursor::get_beats_before_bar(std::int32_t bar) const {
  const double nbr_bars = static_cast<double>(bar) - static_cast<double>(_bar);
  return nbr_bars * _bar_len_beat - (_ts_beat - _bar_ts);
}

void SeqInfoLinearTime::Cursor::advance_to(double beat) {
  const double nbr_bars = std::floor((beat - _bar_ts) / _bar_len_beat);
  _bar = add_int32_sat(_bar, nbr_bars);
  _bar_ts += nbr_bars * _bar_len_beat;
  _ts_spl += TimeConv::conv_beat_to_spl(beat - _ts_beat, _tempo, _sample_freq);
  _ts_beat = beat;
}

void SeqInfoLinearTime::build(double sample_freq, const TempoList &tempo_list, const TimeSigList &sig_list) {
  _sample_freq = sample_freq;
  _seg_list.clear();

  const int nbr_tempos = tempo_list.get_nbr_tempos();
  const int nbr_sigs = sig_list.get_nbr_timesig();

  Cursor cur(sample_freq);
  bool tempo_found_flag = false;
  for (int i = 0; i < nbr_tempos; ++i) {
    const TempoEvent &evt = tempo_list.use_tempo(i);
    if (is_usable(evt)) {
      const double tempo = evt.get_tempo();
      _min_tempo = tempo_found_flag ? std::min(_min_tempo, tempo) : tempo;
      _max_tempo = tempo_found_flag ? std::max(_max_tempo, tempo) : tempo;
      tempo_found_flag = true;
    }
  }
  if (!tempo_found_flag) {
    _min_tempo = cur._tempo;
    _max_tempo = cur._tempo;
  }

  // 4/4 matches the walk's initial bar length, for a list whose bar-0
  // signature is unusable.
  std::int32_t numer = 4;
  std::int32_t denom = 4;
  int i = 0;
  int j = 0;
  bool advanced_flag = false;
  for (;;) {
    while (i < nbr_tempos && !is_usable(tempo_list.use_tempo(i))) {
      ++i;
    }
    while (j < nbr_sigs && !is_usable(sig_list.use_timesig(j), cur)) {
      ++j;
    }
    if (i >= nbr_tempos && j >= nbr_sigs) {
      break;
    }

    double next = MAX_BEAT;
    bool at_event_flag = false;
    if (i < nbr_tempos) {
      const TempoEvent &evt = tempo_list.use_tempo(i);
      if (std::fabs(cur._ts_beat - evt.get_timestamp()) <= POS_TOL) {
        cur._tempo = evt.get_tempo();
        at_event_flag = true;
        ++i;
      } else {
        next = std::min(next, evt.get_timestamp());
      }
    }
    if (j < nbr_sigs) {
      const TimeSig &sig = sig_list.use_timesig(j);
      const double pos = compute_sig_pos(sig, cur);
      if (std::fabs(pos - cur._ts_beat) <= POS_TOL) {
        numer = sig.get_numer();
        denom = sig.get_denom();
        cur._bar_len_beat = TimeConv::conv_bar_duration_to_beats(numer, denom);
        at_event_flag = true;
        ++j;
      } else {
        next = std::min(next, pos);
      }
    }

    if (at_event_flag) {
      // No advance: further events at this position add segments here.
      _seg_list.emplace_back();
      _seg_list.back().set_info(cur._tempo, cur._ts_beat, std::floor(cur._ts_spl), numer, denom, cur._bar,
                                cur._bar_ts);
      advanced_flag = false;
    } else if (advanced_flag && j < nbr_sigs) {
      // Landing on a computed bar start can miss it by rounding on huge bar
      // counts; a signature that the walk reached once and still misses is
      // dropped, so the walk ends.
      ++j;
      advanced_flag = false;
    } else {
      cur.advance_to(next);
      advanced_flag = true;
    }
  }

  if (_seg_list.empty()) {
    _seg_list.emplace_back();
    _seg_list.back().set_info(cur._tempo, 0, 0, numer, denom, 0, 0);
  }
}

int SeqInfoLinearTime::search_seg_beat(double beat) const {
  return search_seg(_seg_list, beat, [](const SeqInfoLinearTimeSeg &seg) { return seg.get_timestamp_beat(); });
}

int SeqInfoLinearTime::search_seg_spl(double spl) const {
  return search_seg(_seg_list, spl, [](const SeqInfoLinearTimeSeg &seg) { return seg.get_timestamp_spl(); });
}

int SeqInfoLinearTime::search_seg_bar(std::int32_t bar) const {
  return search_seg(_seg_list, bar, [](const SeqInfoLinearTimeSeg &seg) { return seg.get_bar_index(); });
}

int SeqInfoLinearTime::get_seg_index_at(double beat) const {
  return search_seg_beat(beat);
}

double SeqInfoLinearTime::conv_beat_to_spl_f(double beat) const {
  int seg_index;
  return conv_beat_to_spl_f(beat, seg_index);
}

double SeqInfoLinearTime::conv_beat_to_spl_f(double beat, int &seg_index) const {
  seg_index = std::max(search_seg_beat(beat), 0);
  return _seg_list[seg_index].conv_beat_to_spl(beat, _sample_freq);
}

double SeqInfoLinearTime::conv_spl_f_to_beat(double spl) const {
  int seg_index;
  return conv_spl_f_to_beat(spl, seg_index);
}

double SeqInfoLinearTime::conv_spl_f_to_beat(double spl, int &seg_index) const {
  seg_index = std::max(search_seg_spl(spl), 0);
  return _seg_list[seg_index].conv_spl_to_beat(spl, _sample_freq);
}

std::int32_t SeqInfoLinearTime::conv_beat_to_bar(double beat) const {
  const int seg_index = std::max(search_seg_beat(beat), 0);
  return _seg_list[seg_index].conv_beat_to_bar(beat);
}

double SeqInfoLinearTime::conv_bar_to_beat(std::int32_t bar) const {
  const int seg_index = std::max(search_seg_bar(bar), 0);
  const SeqInfoLinearTimeSeg &seg = _seg_list[seg_index];
  const double bar_len = TimeConv::conv_bar_duration_to_beats(seg.get_timesig_numer(), seg.get_timesig_denom());
  return bar_len * (static_cast<double>(bar) - seg.get_bar_index()) + seg.get_bar_timestamp_beat();
}

std::int32_t SeqInfoLinearTime::conv_spl_f_to_bar(double spl) const {
  const int seg_index = std::max(search_seg_spl(spl), 0);
  return _seg_list[seg_index].conv_spl_to_bar(spl, _sample_freq);
}

double SeqInfoLinearTime::conv_bar_to_spl_f(std::int32_t bar) const {
  return conv_beat_to_spl_f(conv_bar_to_beat(bar));
}

double SeqInfoLinearTime::get_next_beat_ts_beat(double beat) const {
  return std::floor(beat) + 1;
}

double SeqInfoLinearTime::get_next_bar_ts_beat(double beat) const {
  return conv_bar_to_beat(add_int32_sat(conv_beat_to_bar(beat), 1));
}

double SeqInfoLinearTime::get_next_beat_ts_spl_f(double spl) const {
  const double beat = std::floor(conv_spl_f_to_beat(spl)) + 1;
  return conv_beat_to_spl_f(beat);
}

double SeqInfoLinearTime::get_next_bar_ts_spl_f(double spl) const {
  const std::int32_t bar = add_int32_sat(conv_spl_f_to_bar(spl), 1);
  return conv_beat_to_spl_f(conv_bar_to_beat(bar));
}

double SeqInfoLinearTime::compute_timestamp_beat_with_ref(double ts, double ref_ts, double ref_beat) const {
  return conv_spl_f_to_beat(conv_beat_to_spl_f(ref_beat) + (ts - ref_ts));
}

double SeqInfoLinearTime::compute_timestamp_play_with_ref(double beat, double ref_ts, double ref_beat) const {
  return conv_beat_to_spl_f(beat) - conv_beat_to_spl_f(ref_beat) + ref_ts;
}

} // namespace kiv::lurn
