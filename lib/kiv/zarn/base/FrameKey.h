#pragma once

// The stock frame of keyboard shortcuts: it holds a set of keys and, when a
// pressed key of the set reaches it, signals its delegate and stops the
// event. It needs no focus: by default it listens at the crumb pass, so a
// shortcut fires only when no frame on the focus path or the spatial pass
// stopped the key first. Repeats and releases are not handled. GUI thread.

#include "kiv/util/Delegate.h"
#include "kiv/zarn/Frame.h"
#include "kiv/zarn/Key.h"
#include "kiv/zarn/base/EventDispatcherStandard.h"

#include <set>

namespace kiv::zarn {

class FrameKey : public Frame {
public:
  // What the delegate gets.
  class Event {
  public:
    explicit Event(FrameKey &frame) : _frame(frame) {}
    virtual ~Event() = default;

    FrameKey &_frame;
    // The last matched keyboard event; null before the first match.
    kiv::zarn::Event *_event_ptr = nullptr;

  private:
    Event() = delete;
  };

  FrameKey();
  ~FrameKey() override;
  FrameKey(const FrameKey &) = delete;
  FrameKey &operator=(const FrameKey &) = delete;

  // A key equal (under Key's order) to one already held is not added again.
  void add_key(const Key &key) { _key_set.insert(key); }
  void clear_keys() { _key_set.clear(); }
  // Also listens at the spatial pass; the crumb pass stays.
  void set_spatial();

  void key_pressed(kiv::zarn::Event &event);

  template <class T, void (T::*M)(Event &)>
  void bind(T &receiver) {
    _delegate.param_ref_set<T, Event, M>(receiver);
  }

private:
  EventDispatcherStandard<FrameKey> _dispatcher;
  Event _event;
  kiv::util::Delegate _delegate;
  std::set<Key> _key_set;
};

} // namespace kiv::zarn
