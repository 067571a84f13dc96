#include "nudd/ParamPriority.h"

namespace nudd {

bool ParamPriority::get(double now, long prio) {
  if (!is_free(now, prio)) {
    return false;
  }
  _time_stamp = now;
  _prio = static_cast<std::int32_t>(prio);
  return true;
}

} // namespace nudd
