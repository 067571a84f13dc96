#pragma once

// Periods of a pattern's activity in ascending start time; the audio thread
// searches them by halving.

#include <vector>

namespace kiv::lurn {

template <class ITEM>
class SeqInfoActivityList {
public:
  using Item = ITEM;

  virtual ~SeqInfoActivityList() = default;

  void add_period(const ITEM &item) { _period_list.push_back(item); }
  ITEM &use_period(int index) { return _period_list[static_cast<std::size_t>(index)]; }
  const ITEM &use_period(int index) const { return _period_list[static_cast<std::size_t>(index)]; }
  int get_nbr_periods() const { return static_cast<int>(_period_list.size()); }
  void clear_periods() { _period_list.clear(); }

  // Search adapter: the start of period index.
  double get_val(int index) const { return use_period(index).get_timestamp(); }

  bool operator==(const SeqInfoActivityList &other) const { return _period_list == other._period_list; }

private:
  std::vector<ITEM> _period_list;
};

} // namespace kiv::lurn
