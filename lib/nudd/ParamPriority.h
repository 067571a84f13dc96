#pragma once

#include <cstdint>

namespace nudd {

// One parameter's reservation: the holder's priority (0 = free) and when it
// last reserved. A higher or equal priority wins; a hold lapses ttl seconds
// after its last renewal. Times are the caller's clock, in seconds.
class ParamPriority {
public:
  virtual ~ParamPriority() = default;

  void set_ttl(double ttl) { _ttl = ttl; }
  bool is_free(double now, long prio) const { return prio >= _prio || _time_stamp + _ttl < now; }
  // Takes (or renews) the hold when is_free; false and no change otherwise.
  bool get(double now, long prio);
  // Frees the hold only when prio is the holder's.
  void release(long prio) {
    if (prio == _prio) {
      _prio = 0;
    }
  }
  void release() { _prio = 0; }
  long get_prio() const { return _prio; }

private:
  double _time_stamp = 0;
  double _ttl = 0.5;
  std::int32_t _prio = 0;
};

} // namespace nudd
