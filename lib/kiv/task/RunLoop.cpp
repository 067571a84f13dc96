#include "kiv/task/RunLoop.h"

#include "kiv/sys/TimerReliable.h"

namespace kiv::task {

bool RunLoop::do_run() {
  _run_flag = true;
  while (_run_flag) {
    dispatch_pass();
    // A wake-up left from a burst that the pass drained brings one more
    // pass at once; only a loop without one says it waits.
    if (_run_flag && _wait_sync.wait(0.0)) {
      _waiting_flag = true;
      _wait_sync.wait(-1.0);
      _waiting_flag = false;
    }
  }
  return false;
}

void RunLoop::do_stop() { _run_flag = false; }

void RunLoop::do_signal() { _wait_sync.signal(1); }

void RunLoop::do_update_time() { _time_s = kiv::sys::TimerReliable::use_instance().get(); }

} // namespace kiv::task
