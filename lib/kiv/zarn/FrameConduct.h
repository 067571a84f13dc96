#pragma once

// A frame that holds a conduct of class T and puts it on the event's conduct
// stack while the event travels below it, so that any handler there finds it
// with event.get<T>().

#include "kiv/zarn/Frame.h"

namespace kiv::zarn {

template <class T>
class FrameConduct : public Frame {
public:
  explicit FrameConduct(const char *name_0) : Frame(name_0) {}

  T &use() { return _conduct; }
  void push_child_conduct(Event &event) {
    event.save();
    event.set<T>(&_conduct);
  }
  void pop_child_conduct(Event &event) { event.restore(); }
  void propagate_children(Event &event) override {
    push_child_conduct(event);
    Frame::propagate_children(event);
    pop_child_conduct(event);
  }

private:
  T _conduct;
};

} // namespace kiv::zarn
