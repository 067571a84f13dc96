#pragma once

#include "kiv/lurn/ListTimeOrdered.h"
#include "kiv/lurn/TempoEvent.h"

namespace kiv::lurn {

// The song's tempo changes. Never empty: its first event stays at beat 0
// through construction, clear and remove_tempo.
class TempoList {
public:
  // One event: 120 bpm from beat 0.
  TempoList();
  virtual ~TempoList() = default;
  TempoList(const TempoList &) = default;
  TempoList &operator=(const TempoList &) = default;

  int get_nbr_tempos() const { return _elt_list.get_nbr_elt(); }
  // index must lie in [0, get_nbr_tempos()); it is not checked.
  TempoEvent &use_tempo(int index) { return _elt_list.use_elt(index); }
  const TempoEvent &use_tempo(int index) const { return _elt_list.use_elt(index); }

  // An event at the timestamp of an existing one replaces it. Returns the
  // event's index.
  int add_tempo(const TempoEvent &event);
  // Err_CANNOT_REMOVE_LAST_TEMPO_ELT for the only event, Err_INDEX_OUT_OF_RANGE
  // for an index outside the list; the list is then unchanged.
  int remove_tempo(int index);
  // Keeps the first event's tempo, at beat 0.
  void clear();

  bool operator==(const TempoList &other) const { return _elt_list == other._elt_list; }
  bool operator!=(const TempoList &other) const { return !(*this == other); }

private:
  void adjust_first_elt();

  ListTimeOrdered<TempoEvent> _elt_list;
};

} // namespace kiv::lurn
