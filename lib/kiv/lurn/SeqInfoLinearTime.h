#pragma once

#include "kiv/lurn/SeqInfoLinearTimeSeg.h"

#include <cstdint>
#include <vector>

namespace kiv::lurn {

class TempoList;
class TimeSigList;

// The time map: the song cut into segments of constant tempo and signature,
// converting positions between beats, samples and bars.
//
// Rebuilt whole with build() whenever tempo, signature or sample rate change,
// then read only: a built map may be read from any thread, and conversions
// (a binary search and a few operations, no allocation) may run on the audio
// thread. Conversions need a built map.
class SeqInfoLinearTime {
public:
  // Walks the song at a fixed tempo and bar length, keeping beats, samples
  // and bars together.
  class Cursor {
  public:
    // Beat 0, sample 0, 120 bpm, bar 0 of 4 beats starting at beat 0.
    explicit Cursor(double sample_freq);

    // Beats from the current position to the start of bar.
    double get_beats_before_bar(std::int32_t bar) const;
    void advance_to(double beat);

    double _ts_beat = 0;
    double _ts_spl = 0;
    double _sample_freq = 0;
    double _tempo = 120;
    double _bar_ts = 0;
    std::int32_t _bar = 0;
    double _bar_len_beat = 4;
  };

  // Events from this position on are never reached by a build and are left
  // out of the map.
  static constexpr double MAX_BEAT = 10000001.0;

  SeqInfoLinearTime() = default;
  virtual ~SeqInfoLinearTime() = default;
  SeqInfoLinearTime(const SeqInfoLinearTime &) = default;
  SeqInfoLinearTime &operator=(const SeqInfoLinearTime &) = default;

  // Always ends, with at least one segment. Tempos that are not positive and
  // finite, signatures without a positive numerator and denominator, and
  // events beyond MAX_BEAT beats (either side of 0) are skipped; the
  // smallest and largest tempo are those of the tempo events used.
  void build(double sample_freq, const TempoList &tempo_list, const TimeSigList &sig_list);

  int get_nbr_seg() const { return static_cast<int>(_seg_list.size()); }
  // index must lie in [0, get_nbr_seg()); it is not checked.
  const SeqInfoLinearTimeSeg &use_seg(int index) const { return _seg_list[index]; }
  // Index of the segment holding beat (the first one before the map's
  // start); -1 for a map without segments.
  int get_seg_index_at(double beat) const;

  double conv_beat_to_spl_f(double beat) const;
  double conv_beat_to_spl_f(double beat, int &seg_index) const;
  double conv_spl_f_to_beat(double spl) const;
  double conv_spl_f_to_beat(double spl, int &seg_index) const;
  std::int32_t conv_beat_to_bar(double beat) const;
  double conv_bar_to_beat(std::int32_t bar) const;
  std::int32_t conv_spl_f_to_bar(double spl) const;
  double conv_bar_to_spl_f(std::int32_t bar) const;

  // The next whole beat strictly after beat (4.0 gives 5.0).
  double get_next_beat_ts_beat(double beat) const;
  double get_next_bar_ts_beat(double beat) const;
  double get_next_beat_ts_spl_f(double spl) const;
  double get_next_bar_ts_spl_f(double spl) const;

  // A running sample clock read ref_ts at beat ref_beat: the beat at clock
  // position ts, and the clock position of beat.
  double compute_timestamp_beat_with_ref(double ts, double ref_ts, double ref_beat) const;
  double compute_timestamp_play_with_ref(double beat, double ref_ts, double ref_beat) const;

  double get_min_tempo() const { return _min_tempo; }
  double get_max_tempo() const { return _max_tempo; }
  double get_sample_freq() const { return _sample_freq; }

private:
  int search_seg_beat(double beat) const;
  int search_seg_spl(double spl) const;
  int search_seg_bar(std::int32_t bar) const;

  std::vector<SeqInfoLinearTimeSeg> _seg_list;
  double _min_tempo = -999.0;
  double _max_tempo = 1e100;
  double _sample_freq = 0;
};

} // namespace kiv::lurn
