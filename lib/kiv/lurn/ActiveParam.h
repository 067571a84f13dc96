#pragma once

// One parameter a sequencer state is playing the automation of, from one
// active pattern of one track. The removal flag is not part of the order.

#include "kiv/lurn/SeqInfoParamLocation.h"

#include <cstdint>
#include <tuple>

namespace kiv::lurn {

class ActiveParam {
public:
  ActiveParam() = default;
  ActiveParam(const SeqInfoParamLocation &loc, std::int32_t act_pat_index, std::int32_t act_track_index)
      : _loc(loc), _act_pat_index(act_pat_index), _act_track_index(act_track_index) {}
  ActiveParam(const ActiveParam &other) = default;
  ActiveParam &operator=(const ActiveParam &other) = default;
  virtual ~ActiveParam() = default;

  const SeqInfoParamLocation &use_location() const { return _loc; }
  std::int32_t get_act_pat_index() const { return _act_pat_index; }
  std::int32_t get_act_track_index() const { return _act_track_index; }
  void set_removal_flag(bool flag) { _remove_flag = flag; }
  bool is_to_be_removed() const { return _remove_flag; }

  bool operator<(const ActiveParam &other) const {
    if (_loc < other._loc) {
      return true;
    }
    if (other._loc < _loc) {
      return false;
    }
    return std::make_tuple(_act_pat_index, _act_track_index) <
           std::make_tuple(other._act_pat_index, other._act_track_index);
  }

private:
  SeqInfoParamLocation _loc;
  std::int32_t _act_pat_index = 0;
  std::int32_t _act_track_index = 0;
  bool _remove_flag = false;
};

} // namespace kiv::lurn
