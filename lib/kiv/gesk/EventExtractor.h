#pragma once

#include "kiv/smev/PluginDsp.h"

namespace kiv::gesk {

// Moves the events that PRED accepts to the front of a block's event array,
// keeping the relative order of both groups, and returns their count. Works
// in place on the host's array, without allocation: audio thread.
template <class PRED>
class EventExtractor {
public:
  using Event = kiv::smev::PluginDsp::Event;

  EventExtractor() = delete;

  // A null array or a count ≤ 0 gives 0. PRED must reject null entries.
  static long extract_events(const Event **evt_arr, long nbr_evt);
};

template <class PRED>
long EventExtractor<PRED>::extract_events(const Event **evt_arr, long nbr_evt) {
  if (evt_arr == nullptr || nbr_evt <= 0) {
    return 0;
  }
  const PRED pred{};
  long nbr_found = 0;
  for (long pos = 0; pos < nbr_evt; ++pos) {
    const Event *evt_ptr = evt_arr[pos];
    if (pred(evt_ptr)) {
      // The rejected ones in between move up by one: stable without a buffer.
      for (long k = pos; k > nbr_found; --k) {
        evt_arr[k] = evt_arr[k - 1];
      }
      evt_arr[nbr_found] = evt_ptr;
      ++nbr_found;
    }
  }
  return nbr_found;
}

} // namespace kiv::gesk
