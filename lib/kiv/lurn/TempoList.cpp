#include "kiv/lurn/TempoList.h"

#include "kiv/lurn/Err.h"

namespace kiv::lurn {

TempoList::TempoList() {
  _elt_list.add_elt(TempoEvent(0, 120));
}

int TempoList::add_tempo(const TempoEvent &event) { return _elt_list.add_or_replace_elt(event); }

int TempoList::remove_tempo(int index) {
  const int nbr = get_nbr_tempos();
  if (nbr <= 1) {
    return Err_CANNOT_REMOVE_LAST_TEMPO_ELT;
  }
  if (index < 0 || index >= nbr) {
    return Err_INDEX_OUT_OF_RANGE;
  }
  _elt_list.remove_elt(index);
  adjust_first_elt();
  return Err_OK;
}

void TempoList::clear() {
  _elt_list.clear_and_keep_first_elt();
  adjust_first_elt();
}

void TempoList::adjust_first_elt() {
  TempoEvent &first = _elt_list.use_elt(0);
  first.set_data(0, first.get_tempo());
}

} // namespace kiv::lurn
