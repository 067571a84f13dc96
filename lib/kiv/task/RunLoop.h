#pragma once

#include "kiv/sys/ThreadSync.h"
#include "kiv/task/RunLoopBase.h"

#include <atomic>

namespace kiv::task {

// The run loop of a worker thread: dispatches, then sleeps on a counting
// wake-up until the next burst of events. run() returns (false) only after
// a stop.
class RunLoop : public RunLoopBase {
public:
  RunLoop() = default;
  ~RunLoop() override = default;

  // Any thread: the loop sleeps, or is about to, with no wake-up pending:
  // it dispatches nothing more until the next event arrives. Tests wait for
  // it instead of guessing the loop's pace.
  bool is_waiting() const { return _waiting_flag; }

protected:
  double do_get_time() const override { return _time_s; }
  bool do_run() override;
  void do_stop() override;
  void do_signal() override;
  void do_update_time() override;

private:
  kiv::sys::ThreadSync _wait_sync;
  std::atomic<bool> _run_flag{false};
  std::atomic<bool> _waiting_flag{false};
  double _time_s = 0; // TimerReliable seconds at the start of the last pass
};

} // namespace kiv::task
