#pragma once

// One period of a pattern's parameter activity: the parameters whose curves
// are in a change section (ascending location), those that begin one here
// (positive delta, positions in the list) and those whose section of the
// previous period is over (negative delta).

#include "kiv/lurn/SeqInfoActivityParamInfo.h"
#include "kiv/lurn/SeqInfoParamLocation.h"

#include <vector>

namespace kiv::lurn {

class SeqInfoActivityParamItem {
public:
  virtual ~SeqInfoActivityParamItem() = default;

  void set_timestamp(double ts_beat) { _ts_beat = ts_beat; }
  double get_timestamp() const { return _ts_beat; }
  void add_active_param(const SeqInfoActivityParamInfo &info) { _param_arr.push_back(info); }
  int get_nbr_active_param() const { return static_cast<int>(_param_arr.size()); }
  const SeqInfoParamLocation &use_param_loc(int pos) const { return use_info(pos)._location; }
  const SeqInfoActivityParamInfo &use_info(int pos) const { return _param_arr[static_cast<std::size_t>(pos)]; }
  bool is_change_section_end(int pos) const { return use_info(pos)._end_flag; }
  int get_nbr_new_active_param() const { return static_cast<int>(_positive_delta.size()); }
  int get_new_param_index(int pos) const { return _positive_delta[static_cast<std::size_t>(pos)]; }
  int get_nbr_new_inactive_param() const { return static_cast<int>(_negative_delta.size()); }
  const SeqInfoParamLocation &use_new_inactive_param_loc(int pos) const {
    return _negative_delta[static_cast<std::size_t>(pos)];
  }
  void compute_delta(const SeqInfoActivityParamItem &prev);
  void clear_parameters();
  bool is_valid() const;

  bool operator==(const SeqInfoActivityParamItem &other) const {
    return _ts_beat == other._ts_beat && _param_arr == other._param_arr &&
           _positive_delta == other._positive_delta && _negative_delta == other._negative_delta;
  }

private:
  std::vector<SeqInfoActivityParamInfo> _param_arr;
  std::vector<int> _positive_delta;
  std::vector<SeqInfoParamLocation> _negative_delta;
  double _ts_beat = -11000000.0; // undefined
};

} // namespace kiv::lurn
