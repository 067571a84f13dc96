#include "kiv/task/Port.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/ThreadMgr.h"

#include <stdexcept>

namespace kiv::task {

Port::~Port() {
  while (Event::Cell *const cell_ptr = _queue.dequeue()) {
    KIV_LOG(kiv::odbg::Debugger::Level_INFO, "event dropped in port dtor");
    cell_ptr->_val.return_cell();
  }
}

void Port::send(Event &event) {
  if (!event.is_cell_event()) {
    KIV_LOG_ERR("Port::send(): The event is not a pooled event.");
    throw std::runtime_error("kiv::task::Port::send(): The event is not a pooled event.");
  }
  _queue.enqueue(*event.get_cell());
  _sync.signal(1);
}

bool Port::recv(Event &event, double timeout) {
  if (_sync.wait(timeout)) {
    return false;
  }
  // One wake-up per queued cell: the cell is there, though an enqueue that
  // raced with the wake-up may need a moment to show.
  Event::Cell *cell_ptr = _queue.dequeue();
  while (cell_ptr == nullptr) {
    kiv::sys::ThreadMgr::yield();
    cell_ptr = _queue.dequeue();
  }
  event = cell_ptr->_val;
  cell_ptr->_val.return_cell();
  return true;
}

Event Port::recv() {
  Event event;
  recv(event, -1.0);
  return event;
}

} // namespace kiv::task
