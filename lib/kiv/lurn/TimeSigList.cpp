#include "kiv/lurn/TimeSigList.h"

#include "kiv/lurn/Err.h"

namespace kiv::lurn {

TimeSigList::TimeSigList() {
  _elt_list.emplace_back(0, 4, 4);
}

int TimeSigList::add_timesig(const TimeSig &sig) {
  auto it = _elt_list.begin();
  while (it != _elt_list.end() && it->get_bar() < sig.get_bar()) {
    ++it;
  }
  if (it != _elt_list.end() && it->get_bar() == sig.get_bar()) {
    *it = sig;
  } else {
    _elt_list.insert(it, sig);
  }
  return Err_OK;
}

int TimeSigList::remove_timesig(int index) {
  const int nbr = get_nbr_timesig();
  if (nbr < 2) {
    return Err_CANNOT_REMOVE_LAST_TIMESIG_ELT;
  }
  if (index < 0 || index >= nbr) {
    return Err_INDEX_OUT_OF_RANGE;
  }
  _elt_list.erase(_elt_list.begin() + index);
  adjust_first_elt();
  return Err_OK;
}

void TimeSigList::clear() {
  _elt_list.clear();
  _elt_list.emplace_back(0, 4, 4);
}

void TimeSigList::adjust_first_elt() {
  TimeSig &first = _elt_list.front();
  first.set_data(0, first.get_numer(), first.get_denom());
}

} // namespace kiv::lurn
