#pragma once

// The handler interface of a frame: a dispatcher says which kinds of event it
// handles (get_cnt, asked when it is added to a frame) and handles them.
// Owned by whoever made it, usually a member of the frame class it serves.

#include "kiv/zarn/Event.h"
#include "kiv/zarn/EventTypeCounter.h"

namespace kiv::zarn {

class EventDispatcher {
public:
  EventDispatcher() = default;
  virtual ~EventDispatcher() = default;
  EventDispatcher(const EventDispatcher &) = delete;
  EventDispatcher &operator=(const EventDispatcher &) = delete;

  void get_cnt(EventTypeCounter &counter) { do_get_cnt(counter); }
  void dispatch(Event &event) { do_dispatch(event); }

protected:
  virtual void do_get_cnt(EventTypeCounter &counter) = 0;
  virtual void do_dispatch(Event &event) = 0;
};

// Swallows everything but user-input-lost: the frame's later dispatchers do
// not run and its children get nothing.
class EventDispatcherBlock : public EventDispatcher {
protected:
  void do_get_cnt(EventTypeCounter &counter) override { counter.add_all(); }
  void do_dispatch(Event &event) override {
    if (event._type == Event::Type_USER_INPUT_LOST) {
      return;
    }
    event.deflect(true);
    if (!event.is_blocked()) {
      event.block();
    }
  }
};

} // namespace kiv::zarn
