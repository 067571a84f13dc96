#pragma once

#include "kiv/gesk/ParamValList.h"
#include "kiv/gesk/ParamValMgr.h"

namespace kiv::tessor::genlib {

// Moves parameters [beg, end) of a list on by nbr_spl samples. Each one
// ramping tells its observers, also on the advance that ends its ramp, so
// that its target is read.
inline void tick_params(kiv::gesk::ParamValList &list, int beg, int end, long nbr_spl) {
  for (int index = beg; index < end; ++index) {
    kiv::gesk::ParamValMgr &mgr = list.use_param(index);
    if (!mgr.is_constant()) {
      mgr.skip(nbr_spl);
      mgr.notify_observers();
    }
  }
}

} // namespace kiv::tessor::genlib
