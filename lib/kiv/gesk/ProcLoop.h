#pragma once

#include "kiv/smev/PluginDsp.h"

namespace kiv::gesk {

// Walks a block in stretches between sorted events: the samples up to the
// next event's timestamp go to the sample handler, then the event to the
// event handler. An event at or before the position is handled without
// samples, so events of equal timestamps all come before the samples after
// them. The sample handler never gets a position past the block's end: an
// event stamped later is handled at the end. Audio thread.
template <class T>
class ProcLoop {
public:
  using Event = kiv::smev::PluginDsp::Event;
  using ProcSplPtr = void (T::*)(long beg, long end);
  using ProcEvtPtr = void (T::*)(const Event &evt);

  ProcLoop() = delete;

  // evt_arr[evt_beg] to evt_arr[evt_end - 1], sorted by timestamp; null
  // entries are skipped.
  static void process(T &obj, long pos_beg, long pos_end, const Event *const *evt_arr, long evt_beg, long evt_end,
                      ProcSplPtr proc_spl, ProcEvtPtr proc_evt);
};

template <class T>
void ProcLoop<T>::process(T &obj, long pos_beg, long pos_end, const Event *const *evt_arr, long evt_beg,
                          long evt_end, ProcSplPtr proc_spl, ProcEvtPtr proc_evt) {
  long pos = pos_beg;
  for (long evt_idx = evt_beg; evt_arr != nullptr && evt_idx < evt_end; ++evt_idx) {
    const Event *evt_ptr = evt_arr[evt_idx];
    if (evt_ptr == nullptr) {
      continue;
    }
    const long stop = (evt_ptr->timestamp < pos_end) ? long(evt_ptr->timestamp) : pos_end;
    if (stop > pos) {
      (obj.*proc_spl)(pos, stop);
      pos = stop;
    }
    (obj.*proc_evt)(*evt_ptr);
  }
  if (pos < pos_end) {
    (obj.*proc_spl)(pos, pos_end);
  }
}

} // namespace kiv::gesk
