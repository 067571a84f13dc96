#pragma once

#include "nudd/ParamPriority.h"

#include <vector>

namespace nudd {

// The reservations of all parameters, by native index. Writers in use: 200
// editor gesture, 180 morpher, 160, 140 programs from the editor, 125 MIDI
// controllers, 100 host automation, 1 display refresh.
//
// An index outside 0..n-1 is never free: is_free and get answer false,
// release does nothing.
class ParamPriorityList {
public:
  virtual ~ParamPriorityList() = default;

  // New entries are free with a ttl of 0.5 s; kept entries keep their state.
  void set_nbr_param(long n);
  long get_nbr_param() const { return static_cast<long>(_prio_arr.size()); }
  void set_ttl(double ttl);

  bool is_free(long index, double now, long prio) const;
  bool get(long index, double now, long prio);
  void release(long index, long prio);
  void release_all();

private:
  bool is_valid(long index) const { return index >= 0 && index < get_nbr_param(); }

  std::vector<ParamPriority> _prio_arr;
};

} // namespace nudd
