#pragma once

#include <atomic>
#include <cstdint>

namespace nudd {

// One parameter's reservation: the holder's priority (0 = free) and when it
// last reserved. A higher or equal priority wins; a hold lapses ttl seconds
// after its last renewal. Times are the caller's clock, in seconds.
//
// The plug-in's sources (host, editor, background thread) reserve from their
// own threads without a lock: each field is a relaxed atomic, so a read never
// tears; which of two simultaneous writers wins is left open, as it is for
// the parameter values themselves.
class ParamPriority {
public:
  ParamPriority() = default;
  ParamPriority(const ParamPriority &other) { *this = other; }
  ParamPriority &operator=(const ParamPriority &other) {
    _time_stamp.store(other._time_stamp.load(std::memory_order_relaxed), std::memory_order_relaxed);
    _ttl.store(other._ttl.load(std::memory_order_relaxed), std::memory_order_relaxed);
    _prio.store(other._prio.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return *this;
  }
  virtual ~ParamPriority() = default;

  void set_ttl(double ttl) { _ttl.store(ttl, std::memory_order_relaxed); }
  bool is_free(double now, long prio) const {
    return prio >= _prio.load(std::memory_order_relaxed) ||
           _time_stamp.load(std::memory_order_relaxed) + _ttl.load(std::memory_order_relaxed) < now;
  }
  // Takes (or renews) the hold when is_free; false and no change otherwise.
  bool get(double now, long prio);
  // Frees the hold only when prio is the holder's.
  void release(long prio) {
    std::int32_t held = static_cast<std::int32_t>(prio);
    _prio.compare_exchange_strong(held, 0, std::memory_order_relaxed);
  }
  void release() { _prio.store(0, std::memory_order_relaxed); }
  long get_prio() const { return _prio.load(std::memory_order_relaxed); }

private:
  std::atomic<double> _time_stamp{0};
  std::atomic<double> _ttl{0.5};
  std::atomic<std::int32_t> _prio{0};
};

} // namespace nudd
