#pragma once

#include "kiv/conc/CellPool.h"
#include "kiv/task/Event.h"
#include "kiv/util/SingletonBase.h"

namespace kiv::task {

// The process-wide pool of events. Taking and giving back events is
// lock-free and allocates nothing once the pool has free cells; each cell's
// argument buffer is kept with its capacity across reuse. The pool lives
// until process exit. Any thread.
class EventProvider : public kiv::util::SingletonBase<EventProvider> {
public:
  ~EventProvider() override = default;

  // The event of a cell taken from the pool (growing it when empty), bound
  // to name_0 with one reference.
  Event &get_event(const char *name_0);
  // Cleans the event's cell and gives it back. Only for the last reference.
  void return_event(Event &event);
  // Nothing: the pool lives until process exit.
  void release();

  // Events currently free in the pool (a snapshot while others work).
  unsigned int get_nbr_free_events() const;

private:
  friend class kiv::util::SingletonBase<EventProvider>;

  EventProvider();

  kiv::conc::CellPool<Event> _cell_pool;
};

} // namespace kiv::task
