#pragma once

#include "kiv/conc/LockFreeQueue.h"
#include "kiv/sys/ThreadSync.h"
#include "kiv/task/Event.h"

namespace kiv::task {

// A queue of pooled events that a thread can block on. Any thread may send;
// one or more threads may receive, each taking a different event.
class Port {
public:
  Port() = default;
  // Gives back the events still queued, logging each.
  virtual ~Port();
  Port(const Port &) = delete;
  Port &operator=(const Port &) = delete;

  // Queues the event's cell; the port holds it until received. event must be
  // the event of a pool cell (from Event::get); else it is logged and
  // refused with a run-time error.
  void send(Event &event);
  // Waits at most timeout seconds (negative: without limit) for an event.
  // On success event becomes a handle of the received event (the reference
  // it held before is given up) and the result is true; on time-out false.
  bool recv(Event &event, double timeout);
  // Waits without limit and returns a handle of the received event.
  Event recv();

private:
  kiv::conc::LockFreeQueue<Event> _queue;
  kiv::sys::ThreadSync _sync; // one wake-up per queued event
};

} // namespace kiv::task
