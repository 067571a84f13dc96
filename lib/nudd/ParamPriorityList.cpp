#include "nudd/ParamPriorityList.h"

#include <cstddef>

namespace nudd {

void ParamPriorityList::set_nbr_param(long n) { _prio_arr.resize(n > 0 ? static_cast<std::size_t>(n) : 0); }

void ParamPriorityList::set_ttl(double ttl) {
  for (ParamPriority &p : _prio_arr) {
    p.set_ttl(ttl);
  }
}

bool ParamPriorityList::is_free(long index, double now, long prio) const {
  return is_valid(index) && _prio_arr[static_cast<std::size_t>(index)].is_free(now, prio);
}

bool ParamPriorityList::get(long index, double now, long prio) {
  return is_valid(index) && _prio_arr[static_cast<std::size_t>(index)].get(now, prio);
}

void ParamPriorityList::release(long index, long prio) {
  if (is_valid(index)) {
    _prio_arr[static_cast<std::size_t>(index)].release(prio);
  }
}

void ParamPriorityList::release_all() {
  for (ParamPriority &p : _prio_arr) {
    p.release();
  }
}

} // namespace nudd
