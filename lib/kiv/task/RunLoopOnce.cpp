#include "kiv/task/RunLoopOnce.h"

#include "kiv/sys/TimerReliable.h"

namespace kiv::task {

RunLoopOnce::RunLoopOnce(bool external_clock_flag) : _external_clock_flag(external_clock_flag) {}

bool RunLoopOnce::do_run() {
  const bool was_running_flag = _run_flag;
  _run_flag = true;
  if (was_running_flag) {
    dispatch_pass();
  }
  return was_running_flag;
}

void RunLoopOnce::do_stop() { _run_flag = false; }

// The owner runs the loop on its own schedule.
void RunLoopOnce::do_signal() {}

void RunLoopOnce::do_update_time() {
  if (!_external_clock_flag) {
    _time_s = kiv::sys::TimerReliable::use_instance().get();
  }
}

} // namespace kiv::task
