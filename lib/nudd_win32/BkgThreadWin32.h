#pragma once

#include "nudd/BkgThreadHandlerInterface.h"

#include <memory>

namespace nudd {

// The plug-in instance's background thread: runs its job about twenty times a
// second at the lowest priority (SCHED_IDLE, else nice 19).
//
// stop waits for the pass in progress, at most the stop timeout (4 s). A job
// stuck beyond it is logged and its thread left detached: it keeps the
// thread's state, and the job when given by shared pointer, alive until it
// ends; the job is not called again. No wait of stop or the destructor is
// unbounded (beyond the stop timeout, the thread base's own bounded kill).
//
// Control (set_bkg, start, stop) from one thread at a time.
class BkgThreadWin32 : public BkgThreadHandlerInterface {
public:
  static constexpr double PERIOD_S = 0.05;
  static constexpr double STOP_TIMEOUT_S = 4.0;

  BkgThreadWin32();
  ~BkgThreadWin32() override;
  BkgThreadWin32(const BkgThreadWin32 &) = delete;
  BkgThreadWin32 &operator=(const BkgThreadWin32 &) = delete;

  // Shares ownership of the job, so that a thread left detached by a stuck
  // job still holds its job list.
  void set_bkg(std::shared_ptr<BkgInterface> job_ptr);
  using BkgThreadHandlerInterface::set_bkg;
  // Seconds; tests shorten it.
  void set_stop_timeout(double seconds) { _stop_timeout_s = seconds; }
  bool is_running() const { return _worker_ptr != nullptr; }

protected:
  void do_set_bkg(BkgInterface &job) override;
  int do_start() override;
  void do_stop() override;

private:
  struct Shared;
  class Worker;

  std::shared_ptr<Shared> _shared_ptr;
  std::unique_ptr<Worker> _worker_ptr;
  BkgInterface *_job_ptr = nullptr;
  std::shared_ptr<BkgInterface> _job_keep_ptr;
  double _stop_timeout_s = STOP_TIMEOUT_S;
};

} // namespace nudd
