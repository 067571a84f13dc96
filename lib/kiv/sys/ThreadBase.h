#pragma once

#include <memory>

namespace kiv::sys {

class ThreadBaseImpl;

// A long-lived thread whose body is the derived class's do_run(). The thread
// exists from construction on but stays parked until run(); destroyed before
// run(), it ends without running the body.
//
// The owner's sequence: construct, run(), ask the body to stop by the derived
// class's own means, wait_for_death() until true, destroy. Because the derived
// part is gone by the time ~ThreadBase runs, a derived class whose body may
// still run stops it in its own destructor.
//
// kill() cannot end a thread from outside: it raises the stop request that
// bodies poll through is_kill_requested() and waits a bounded time for the
// body to return.
class ThreadBase {
public:
  ThreadBase();
  virtual ~ThreadBase();
  ThreadBase(const ThreadBase &) = delete;
  ThreadBase &operator=(const ThreadBase &) = delete;

  // Lets the body start. Err_OK, or Err_CANNOT_START_THREAD when the thread
  // can no longer start (it was killed before). Any thread; meant once.
  int run();
  // Seconds; negative waits without limit, 0 polls. True once the thread has
  // ended, false on time-out (logged) or failure (logged).
  bool wait_for_death(double timeout);
  // Asks the body to stop and waits for it a bounded time (KILL_TIMEOUT).
  // Logs whether the thread ended.
  void kill();

  // How long kill() waits for a body to honour the stop request.
  static constexpr double KILL_TIMEOUT = 2.0;

protected:
  // The body, on the new thread.
  virtual void do_run() = 0;
  // True once kill() (or the destructor) asked the body to stop. Any thread.
  bool is_kill_requested() const;

private:
  friend class ThreadBaseImpl;

  // Shared with the thread itself, so that a thread outliving its object
  // (a body that ignored kill()) still finds its flags.
  std::shared_ptr<ThreadBaseImpl> _impl_ptr;
};

} // namespace kiv::sys
