#pragma once

#include "kiv/util/Delegate.h"

#include <cstdint>

namespace kiv::task {

class RunLoopBase;

// A named timer of one run loop: on expiry its delegate is called on that
// loop's thread, like any event. The clock thread keeps only its address:
// remove it from its loop before destroying it.
//
// Use: set the kind and time, bind the delegate, then add() it to the run
// loop of the thread that must receive it; remove() disarms it. A periodic
// timer is armed again after its handler returned, so its period counts
// from the end of the handler. A one-shot timer stays added after firing;
// remove and add it again to re-arm it. Used on its loop's thread only.
class Timer {
public:
  enum Kind : int {
    Kind_NONE = 0, // inert: adding it arms nothing
    Kind_PERIODIC = 1,
    Kind_ONE_SHOT = 2,
  };

  explicit Timer(const char *debug_name_0);
  virtual ~Timer() = default;
  Timer(const Timer &) = delete;
  Timer &operator=(const Timer &) = delete;

  // M: a method of T without parameter.
  template <class T, auto M>
  void bind_process(T &obj) {
    _delegate.set<T, M>(obj);
  }

  // Seconds.
  void set_periodic(double period);
  void set_one_shot(double delay);
  bool is_periodic() const { return _kind == Kind_PERIODIC; }
  bool is_one_shot() const { return _kind == Kind_ONE_SHOT; }
  double get_period() const { return _time_s; }
  double get_delay() const { return _time_s; }
  const char *get_debug_name() const { return _debug_name_0; }

  // Only the run loop calls these: attach arms an alarm, detach disarms
  // every alarm of this timer on that loop.
  void attach(RunLoopBase &run_loop);
  void detach(RunLoopBase &run_loop);
  // The loop dispatches an expiry: calls the delegate, then re-arms a
  // periodic timer that its handler did not remove or add again.
  void receive_fire();

private:
  const char *_debug_name_0;
  RunLoopBase *_run_loop_ptr = nullptr;
  Kind _kind = Kind_NONE;
  double _time_s = 0;
  kiv::util::Delegate _delegate;
  // Changes with every attach and detach, so that a handler that removed or
  // re-added its timer is seen.
  std::uint32_t _arm_gen = 0;
};

} // namespace kiv::task
