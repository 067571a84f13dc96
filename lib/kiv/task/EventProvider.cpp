#include "kiv/task/EventProvider.h"

#include <new>

namespace kiv::task {

EventProvider::EventProvider() { _cell_pool.expand_to(32); }

Event &EventProvider::get_event(const char *name_0) {
  Event::Cell *const cell_ptr = _cell_pool.take_cell(true);
  if (cell_ptr == nullptr) {
    // Every zone exists and every event is in use: far beyond any real load.
    throw std::bad_alloc();
  }
  cell_ptr->_val.bind_cell(*cell_ptr, name_0);
  return cell_ptr->_val;
}

void EventProvider::return_event(Event &event) {
  Event::Cell *const cell_ptr = event.get_cell();
  cell_ptr->_val.clean_cell();
  _cell_pool.return_cell(*cell_ptr);
}

void EventProvider::release() {}

unsigned int EventProvider::get_nbr_free_events() const { return _cell_pool.get_nbr_avail_cells(); }

} // namespace kiv::task
