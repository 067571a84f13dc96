#pragma once

#include "kiv/lurn/TimeSig.h"

#include <vector>

namespace kiv::lurn {

// The song's time signatures in increasing bar order. Never empty: its first
// signature stays at bar 0 through construction, clear and remove_timesig.
class TimeSigList {
public:
  // One signature: 4/4 from bar 0.
  TimeSigList();
  virtual ~TimeSigList() = default;
  TimeSigList(const TimeSigList &) = default;
  TimeSigList &operator=(const TimeSigList &) = default;

  int get_nbr_timesig() const { return static_cast<int>(_elt_list.size()); }
  // index must lie in [0, get_nbr_timesig()); it is not checked.
  TimeSig &use_timesig(int index) { return _elt_list[index]; }
  const TimeSig &use_timesig(int index) const { return _elt_list[index]; }

  // A signature at the bar of an existing one replaces it. Always 0.
  int add_timesig(const TimeSig &sig);
  // Err_CANNOT_REMOVE_LAST_TIMESIG_ELT for the only signature,
  // Err_INDEX_OUT_OF_RANGE for an index outside the list; the list is then
  // unchanged.
  int remove_timesig(int index);
  // Back to the single 4/4 at bar 0.
  void clear();

  bool operator==(const TimeSigList &other) const { return _elt_list == other._elt_list; }
  bool operator!=(const TimeSigList &other) const { return !(*this == other); }

private:
  void adjust_first_elt();

  std::vector<TimeSig> _elt_list;
};

} // namespace kiv::lurn
