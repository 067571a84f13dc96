#pragma once

// A parameter in one period of a pattern's parameter activity: the curve
// point that starts its section, and whether that point ends a change
// section (a break point or the curve's last point).

#include "kiv/lurn/SeqInfoParamLocation.h"

namespace kiv::lurn {

class SeqInfoActivityParamInfo {
public:
  SeqInfoActivityParamInfo() = default;
  SeqInfoActivityParamInfo(const SeqInfoParamLocation &loc, int curve_index, bool end_flag)
      : _location(loc), _curve_index(curve_index), _end_flag(end_flag) {}
  virtual ~SeqInfoActivityParamInfo() = default;
  SeqInfoActivityParamInfo(const SeqInfoActivityParamInfo &) = default;
  SeqInfoActivityParamInfo &operator=(const SeqInfoActivityParamInfo &) = default;

  bool is_valid() const { return _curve_index >= 0 && _location.is_valid(); }
  bool is_end_point() const { return _end_flag; }

  bool operator==(const SeqInfoActivityParamInfo &other) const {
    return _location == other._location && _curve_index == other._curve_index && _end_flag == other._end_flag;
  }

  SeqInfoParamLocation _location;
  int _curve_index = -1;
  bool _end_flag = false;
};

} // namespace kiv::lurn
