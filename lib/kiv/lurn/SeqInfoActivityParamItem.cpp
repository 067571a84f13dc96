#include "kiv/lurn/SeqInfoActivityParamItem.h"

#include "kiv/lurn/TimeConv.h"

namespace kiv::lurn {

void SeqInfoActivityParamItem::compute_delta(const SeqInfoActivityParamItem &prev) {
  _positive_delta.clear();
  _negative_delta.clear();
  if (&prev == this) {
    return;
  }
  // Both lists are in location order: one merge walk.
  std::size_t p = 0;
  std::size_t q = 0;
  while (p < prev._param_arr.size() || q < _param_arr.size()) {
    if (q < _param_arr.size() &&
        (p >= prev._param_arr.size() || _param_arr[q]._location < prev._param_arr[p]._location)) {
      _positive_delta.push_back(static_cast<int>(q));
      ++q;
    } else if (p < prev._param_arr.size() &&
               (q >= _param_arr.size() || prev._param_arr[p]._location < _param_arr[q]._location)) {
      if (!prev._param_arr[p].is_end_point()) {
        _negative_delta.push_back(prev._param_arr[p]._location);
      }
      ++p;
    } else {
      // A new section after a finished one.
      if (prev._param_arr[p].is_end_point()) {
        _positive_delta.push_back(static_cast<int>(q));
      }
      ++p;
      ++q;
    }
  }
}

void SeqInfoActivityParamItem::clear_parameters() {
  _param_arr.clear();
  _positive_delta.clear();
  _negative_delta.clear();
}

bool SeqInfoActivityParamItem::is_valid() const {
  if (!TimeConv::is_timestamp_valid(_ts_beat)) {
    return false;
  }
  for (std::size_t pos = 1; pos < _param_arr.size(); ++pos) {
    if (!(_param_arr[pos - 1]._location < _param_arr[pos]._location)) {
      return false;
    }
  }
  return true;
}

} // namespace kiv::lurn
