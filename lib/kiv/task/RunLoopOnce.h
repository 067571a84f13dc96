#pragma once

#include "kiv/task/RunLoopBase.h"

namespace kiv::task {

// A run loop that its owner drives one pass per run() (the video thread).
// After a stop, the next run() returns false without dispatching and
// unbinds the loop from its thread; the one after dispatches again. With
// an external clock the owner sets the loop's time itself.
class RunLoopOnce : public RunLoopBase {
public:
  explicit RunLoopOnce(bool external_clock_flag);
  ~RunLoopOnce() override = default;

  // Seconds; what get_time() returns until the next set_time (or, without
  // an external clock, until the next pass).
  void set_time(double time_s) { _time_s = time_s; }

protected:
  double do_get_time() const override { return _time_s; }
  bool do_run() override;
  void do_stop() override;
  void do_signal() override;
  void do_update_time() override;

private:
  const bool _external_clock_flag;
  bool _run_flag = true; // the loop's thread only
  double _time_s = 0;
};

} // namespace kiv::task
