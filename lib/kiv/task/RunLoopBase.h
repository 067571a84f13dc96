#pragma once

// The event loop of one thread: a lock-free queue of pooled events, the
// observers that receive them and the timers whose expiry the clock thread
// announces. Other threads post without locking or allocating; the loop's
// own thread dispatches everything in the order received, in passes:
// pre notices, the whole queue, post notices.
//
// Threads: stop(), and through the run-loop manager send() and
// timer_fired(), from any thread. add(), remove(), run() and the dispatch
// pass belong to the loop's own thread; the observer and timer lists are
// not locked.
//
// Life: the owner creates the loop, the running thread pushes it on the
// RunLoopManager (which registers it) and runs it; after stop() the owner
// pops it, calls release() and destroys it.

#include "kiv/conc/AtomicInt.h"
#include "kiv/conc/LockFreeQueue.h"
#include "kiv/sys/ThreadMgr.h"
#include "kiv/sys/ThreadSync.h"
#include "kiv/task/Event.h"

#include <atomic>
#include <vector>

namespace kiv::task {

class Observer;
class RunLoopManager;
class Timer;

class RunLoopBase {
public:
  // The first argument of every event in a loop's queue.
  enum EventType : int {
    EventType_EVENT = 0,       // for an observer, whose address follows
    EventType_TIMER_FIRED = 1, // a Timer* follows
    EventType_STOP = 2,
  };

  class ObserverBnd {
  public:
    enum State : int {
      State_ADDED = 0,    // gets events; takes its place in the order at the next pass
      State_RESIDENT = 1, // in its place in the order
      State_REMOVED = 2,  // gets nothing; erased at the next pass
    };
    Observer *_observer_ptr;
    State _state;
  };

  class TimerBnd {
  public:
    enum State : int {
      State_ADDED = 0,
      State_RESIDENT = 1,
      State_REMOVED = 2,
    };
    Timer *_timer_ptr;
    State _state;
  };

  virtual ~RunLoopBase();
  RunLoopBase(const RunLoopBase &) = delete;
  RunLoopBase &operator=(const RunLoopBase &) = delete;

  // The calling thread's current run loop, or null when it has none.
  static RunLoopBase *get_current();

  // The observer gets events at once, then its enter notice.
  void add(Observer &observer);
  // Arms the timer (each add arms one more alarm).
  void add(Timer &timer);
  // The observer gets its exit notice and nothing more, events already
  // queued for it included. Nothing when it is not added.
  void remove(Observer &observer);
  // Disarms the timer; a notice already queued for it is dropped.
  void remove(Timer &timer);

  // Runs the loop on the calling thread; false when it left for good (then
  // it is unbound from the thread and may be run again, also elsewhere).
  bool run();
  // Asks the loop to stop. From the loop's own thread it returns at once;
  // from another thread it waits until the loop's run() has returned.
  void stop();
  bool is_processing_event() const { return _processing_event_flag; }
  // The loop's time in seconds, as of its current or last pass.
  double get_time() const { return do_get_time(); }
  // Drops the events still queued; the owner calls it before destroying.
  void release();
  // Gives back every queued event, each logged at level INFO.
  void drop_latent_events();

protected:
  RunLoopBase();

  // Any thread: queues the event for an observer (whose address is already
  // in front of its arguments).
  void send(Event &event);
  // Any thread: queues the expiry notice of a timer.
  void timer_fired(Timer *timer_ptr);
  // Starts a pass: false, changing nothing, when one is running already.
  bool process_pre();
  // Dispatches until the queue is empty.
  void process();
  void process_post();
  // One whole pass, when none is running.
  void dispatch_pass();

  virtual double do_get_time() const = 0;
  // The loop proper; see run().
  virtual bool do_run() = 0;
  // Makes do_run() leave; on the loop's thread, while dispatching the stop.
  virtual void do_stop() = 0;
  // Wakes the loop; any thread, once per burst of events.
  virtual void do_signal() = 0;
  // Sets the loop's time at the start of a pass.
  virtual void do_update_time() = 0;

private:
  friend class RunLoopManager;

  void enqueue(Event &event);
  void sync_observers();
  ObserverBnd *find_observer(Observer *observer_ptr);
  TimerBnd *find_timer(Timer *timer_ptr);
  void dispatch(Event &event);

  std::atomic<kiv::sys::ThreadMgr::IdType> _thread_id;
  std::vector<ObserverBnd> _observer_bnd_arr; // in delivery order
  std::vector<TimerBnd> _timer_bnd_arr;
  bool _first_run_flag = true; // not bound to a thread
  kiv::sys::ThreadSync _stop_thread_sync;
  // Threads waiting in stop() until run() returns.
  std::atomic<int> _nbr_stop_waiters{0};
  // A stop was dispatched since run() was entered.
  bool _stop_done_flag = false;
  bool _processing_event_flag = false;
  // Events enqueued and not yet taken out; may dip below 0 for a moment.
  kiv::conc::AtomicInt<long> _nbr_internal_msg{0L};
  kiv::conc::LockFreeQueue<Event> _queue;
};

} // namespace kiv::task
