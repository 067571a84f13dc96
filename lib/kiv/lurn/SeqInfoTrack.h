#pragma once

// A track in the snapshot: its pattern references in song order (user
// begin, then reference id) with overlaps clipped, and the parameters its
// patterns' port curves automate. The audio thread searches the list by
// halving and keeps pointers to its records while the snapshot is published.

#include "kiv/lurn/SeqInfoTrackRef.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace kiv::lurn {

class DataCoreDocInterface;
class SeqInfo;

class SeqInfoTrack {
public:
  // Per scope (0 to 6): element → automated parameter indices.
  using AutoParamList = std::array<std::map<int, std::set<int>>, 7>;

  // One document reference while the list is built.
  class OrderInfo {
  public:
    bool operator<(const OrderInfo &other) const {
      if (_symb_beg_ts != other._symb_beg_ts) {
        return _symb_beg_ts < other._symb_beg_ts;
      }
      return _ref_id < other._ref_id;
    }
    double _offset = 0;
    double _beg_ts = 0;
    double _end_ts = 0;
    double _symb_beg_ts = 0;
    double _symb_end_ts = 0;
    double _bar_ref_ts = 0;
    int _timesig_den = 0;
    std::int32_t _ref_id = -1;
    std::int32_t _pat_id = -1;
  };

  // The plug-in is the device of the latest document track.
  SeqInfoTrack(std::int32_t track_id, DataCoreDocInterface &data_core);
  virtual ~SeqInfoTrack() = default;
  SeqInfoTrack(const SeqInfoTrack &) = default;
  SeqInfoTrack &operator=(const SeqInfoTrack &) = delete;

  std::int32_t get_id() const { return _track_id; }
  std::int32_t get_plug_id() const { return _plug_id; }
  bool is_empty() const { return _ref_list.empty(); }
  int get_nbr_ref() const { return static_cast<int>(_ref_list.size()); }
  const SeqInfoTrackRef &use_ref(int index) const { return _ref_list[static_cast<std::size_t>(index)]; }
  SeqInfoTrackRef &use_ref(int index) { return _ref_list[static_cast<std::size_t>(index)]; }
  // Throws std::runtime_error when the list lacks the reference.
  int find_ref_index(std::int32_t ref_id) const;
  // The last reference beginning at or before t; -1 when none.
  int get_last_beg_pat_index_for_timestamp(double t) const;
  // The first reference beginning at or after t; -1 when none.
  int get_first_beg_pat_index_for_timestamp(double t) const;
  // The first reference that meets [b, e): with crossing, one already
  // playing at b counts.
  int get_first_cros_pat_index_for_time_seg(double b, double e, bool crossing_flag) const;
  const AutoParamList &use_automated_param_list() const { return _auto_param_list; }

  // Rebuilds the references and automated parameters from the latest
  // document and the pattern records of seq_info (the one being built).
  void build_or_update(const SeqInfo &seq_info);

private:
  void update_automated_param_list();
  double get_user_beg(int index) const { return use_ref(index).get_beg_user_timestamp_beat(); }

  const std::int32_t _track_id;
  std::int32_t _plug_id;
  DataCoreDocInterface &_data_core;
  std::vector<SeqInfoTrackRef> _ref_list;
  AutoParamList _auto_param_list;
};

} // namespace kiv::lurn
