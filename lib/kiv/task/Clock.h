#pragma once

#include "kiv/conc/CellPool.h"
#include "kiv/conc/LockFreeQueue.h"
#include "kiv/sys/ThreadBase.h"
#include "kiv/sys/ThreadSync.h"
#include "kiv/util/SingletonBase.h"

#include <atomic>
#include <map>
#include <utility>

namespace kiv::task {

class RunLoopBase;
class Timer;

// The one thread that fires every run-loop timer of the process. It keeps
// the armed alarms ordered by due time, sleeps until the earliest is due or
// a request arrives, and announces each expired alarm to its run loop
// through the RunLoopManager. Requests travel through a lock-free queue of
// pooled cells: arming and disarming never lock and allocate only when the
// request pool grows. Every alarm fires once; periodic timers re-arm
// themselves (Timer::receive_fire).
//
// While a test holds the reliable timer (TimerReliable::Hold), the thread
// waits only for requests and changes of the held time, and fires what is
// due at that time.
//
// The process uses the singleton; its constructor starts the thread.
class Clock : public kiv::util::SingletonBase<Clock>, public kiv::sys::ThreadBase {
public:
  // A request to the clock thread.
  class Event {
  public:
    enum Type : int {
      Type_ADD = 0,
      Type_REMOVE = 1,
    };
    Type _type = Type_ADD;
    double _due_time = 0; // seconds of TimerReliable, for Type_ADD
    std::pair<RunLoopBase *, Timer *> _run_loop_timer{nullptr, nullptr};
  };

  Clock();
  // Ends the thread (within about a second); pending alarms are dropped.
  ~Clock() override;

  // Any thread: arms an alarm due delay seconds from now.
  void bind_alarm(RunLoopBase *run_loop_ptr, Timer *timer_ptr, double delay);
  // Any thread: disarms every alarm of that pair.
  void unbind_alarm(RunLoopBase *run_loop_ptr, Timer *timer_ptr);
  // Any thread: asks the thread to end, without waiting.
  void release();

protected:
  void do_run() override;

private:
  void post(Event::Type type, RunLoopBase *run_loop_ptr, Timer *timer_ptr, double due_time);
  void process_requests();
  // Any thread: a test's hold of the reliable timer changed.
  static void on_time_change(void *clock_ptr);

  // Touched by the clock thread only.
  std::multimap<double, std::pair<RunLoopBase *, Timer *>> _alarm_map;
  kiv::sys::ThreadSync _queue_sync; // once per request and on exit
  kiv::conc::CellPool<Event> _cell_pool;
  kiv::conc::LockFreeQueue<Event> _queue;
  std::atomic<bool> _exit_request_flag{false};
};

} // namespace kiv::task
