#include "kiv/task/RunLoop.h"

#include "kiv/sys/TimerReliable.h"

namespace kiv::task {

bool RunLoop::do_run() {
  _run_flag = true;
  while (_run_flag) {
    dispatch_pass();
    if (_run_flag) {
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
