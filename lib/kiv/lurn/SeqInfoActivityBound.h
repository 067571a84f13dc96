#pragma once

// Working records of the activity lists' build: one per note boundary and
// one per curve point, sorted into playing order.

#include "kiv/lurn/SeqInfoParamLocation.h"

#include <tuple>

namespace kiv::lurn {

class SeqInfoActivityNoteBound {
public:
  enum Type : int { Type_ON = 0, Type_OFF = 1, Type_END = 2 };

  bool operator<(const SeqInfoActivityNoteBound &other) const {
    return std::make_tuple(_ts_beat, _note_index, static_cast<int>(_type)) <
           std::make_tuple(other._ts_beat, other._note_index, static_cast<int>(other._type));
  }

  double _ts_beat = 0;
  int _note_index = -1;
  Type _type = Type_ON;
};

class SeqInfoActivityParamBound {
public:
  bool operator<(const SeqInfoActivityParamBound &other) const {
    if (_ts_beat != other._ts_beat) {
      return _ts_beat < other._ts_beat;
    }
    return _location < other._location;
  }

  double _ts_beat = 0;
  // The next point's time when this one starts a curve, else its own.
  double _ts_p2_beat = 0;
  SeqInfoParamLocation _location;
  int _curve_index = -1;
  bool _end_flag = true;
};

} // namespace kiv::lurn
