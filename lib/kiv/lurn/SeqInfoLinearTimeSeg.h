#pragma once

#include <cstdint>

namespace kiv::lurn {

// A stretch of the song at one tempo and one signature. Positions inside it
// are measured from its start, which holds a whole number of samples.
class SeqInfoLinearTimeSeg {
public:
  SeqInfoLinearTimeSeg() = default;
  virtual ~SeqInfoLinearTimeSeg() = default;
  SeqInfoLinearTimeSeg(const SeqInfoLinearTimeSeg &) = default;
  SeqInfoLinearTimeSeg &operator=(const SeqInfoLinearTimeSeg &) = default;

  bool is_valid() const { return _tempo > 0; }

  // bar_ts_beat is where bar bar_index starts, at or before ts_beat.
  void set_info(double tempo, double ts_beat, double ts_spl, std::int32_t numer, std::int32_t denom,
                std::int32_t bar_index, double bar_ts_beat);

  // fs: the sample rate of the map.
  double conv_beat_to_spl(double beat, double fs) const;
  double conv_spl_to_beat(double spl, double fs) const;
  std::int32_t conv_beat_to_bar(double beat) const;
  // pos_in_bar: the fraction of the bar in [0, 1).
  void conv_beat_to_bar(std::int32_t &bar, double &pos_in_bar, double beat) const;
  // bar_start: the beat where that bar starts.
  void conv_beat_to_bar(std::int32_t &bar, double &pos_in_bar, double &bar_start, double beat) const;
  std::int32_t conv_spl_to_bar(double spl, double fs) const;

  double get_tempo() const { return _tempo; }
  double get_timestamp_beat() const { return _ts_beat; }
  double get_timestamp_spl() const { return _ts_spl; }
  std::int32_t get_timesig_numer() const { return _timesig_num; }
  std::int32_t get_timesig_denom() const { return _timesig_den; }
  std::int32_t get_bar_index() const { return _bar_index; }
  double get_bar_timestamp_beat() const { return _bar_ts_beat; }
  float get_bar_len_beat() const { return _bar_len_beat; }

private:
  std::int32_t conv_beat_to_bar_internal(double &bars_from_ref, double &q, double beat) const;

  double _tempo = -1;
  double _ts_beat = -1;
  double _ts_spl = -1;
  float _bar_len_beat = -1;
  std::int32_t _timesig_num = -1;
  std::int32_t _timesig_den = -1;
  std::int32_t _bar_index = -1;
  double _bar_ts_beat = -1;
};

} // namespace kiv::lurn
