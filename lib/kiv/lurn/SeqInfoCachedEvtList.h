#pragma once

// A pattern's cached events in playing order, searched by halving on their
// positions (two positions within 0.00001 beat are the same).

#include "kiv/lurn/SeqInfoCachedEvt.h"

#include <vector>

namespace kiv::lurn {

class SeqInfoCachedEvtList {
public:
  virtual ~SeqInfoCachedEvtList() = default;

  void clear() { _evt_list.clear(); }
  void add(const SeqInfoCachedEvt &evt) { _evt_list.push_back(evt); }
  void sort();
  int get_nbr_elt() const { return static_cast<int>(_evt_list.size()); }
  SeqInfoCachedEvt &use(int index) { return _evt_list[static_cast<std::size_t>(index)]; }
  const SeqInfoCachedEvt &use(int index) const { return _evt_list[static_cast<std::size_t>(index)]; }
  bool is_ordered() const;

  // Search adapter.
  double get_val(int index) const { return use(index)._ts_beat; }
  static bool compare(double a, double b) { return b - 0.00001 > a; }

  bool operator==(const SeqInfoCachedEvtList &other) const { return _evt_list == other._evt_list; }

private:
  std::vector<SeqInfoCachedEvt> _evt_list;
};

} // namespace kiv::lurn
