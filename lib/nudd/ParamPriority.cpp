#include "nudd/ParamPriority.h"

namespace nudd {

bool ParamPriority::get(double now, long prio) {
  if (!is_free(now, prio)) {
    return false;
  }
  _time_stamp.store(now, std::memory_order_relaxed);
  _prio.store(static_cast<std::int32_t>(prio), std::memory_order_relaxed);
  return true;
}

} // namespace nudd
