#pragma once

// The stock drag frame: it owns a tracker built on itself and reports one
// drag to one delegate as start, track, commit or revert records with the
// mouse's locations in frame coordinates. At a start the delegate may
// refuse the drag by clearing _ok_flag. With no delegate every drag runs
// silently. GUI thread only.

#include "kiv/util/Delegate.h"
#include "kiv/zarn/Frame.h"
#include "kiv/zarn/base/EventDispatcherStandard.h"
#include "kiv/zarn/base/TrackerBase.h"
#include "kiv/zarw/geom/Point.h"

#include <cstdint>

namespace kiv::zarn {

class FrameTracker : public Frame {
public:
  // What the delegate gets.
  class Event {
  public:
    enum Type : std::int32_t {
      Type_NONE = -1, // outside a signal
      Type_START = 0,
      Type_TRACK = 1,
      Type_COMMIT = 2,
      Type_REVERT = 3,
    };
    explicit Event(FrameTracker &frame) : _frame(frame) {}
    Event(const Event &) = default;
    virtual ~Event() = default;

    FrameTracker &_frame;
    // The event behind the signal; null for a revert.
    kiv::zarn::Event *_event_ptr = nullptr;
    Type _type = Type_NONE;
    // Cleared by the delegate at a start to refuse the drag.
    bool _ok_flag = true;
    kiv::zarw::Point _start_location;
    kiv::zarw::Point _previous_location;
    kiv::zarw::Point _location;

  private:
    Event() = delete;
  };

  class Tracker : public TrackerBase {
  public:
    explicit Tracker(FrameTracker &parent) : TrackerBase(parent), _parent(parent) {}

  protected:
    bool do_start(kiv::zarn::Event &event) override;
    void do_track(kiv::zarn::Event &event) override;
    void do_commit(kiv::zarn::Event &event) override;
    void do_revert() override;

  private:
    void signal(Event::Type type, kiv::zarn::Event *event_ptr);

    FrameTracker &_parent;
  };

  FrameTracker();
  ~FrameTracker() override;
  FrameTracker(const FrameTracker &) = delete;
  FrameTracker &operator=(const FrameTracker &) = delete;

  void mouse_button_pressed(kiv::zarn::Event &event) { _tracker.start(event); }
  void mouse_button_released(kiv::zarn::Event &event) { _tracker.stop(event); }
  void mouse_dragged(kiv::zarn::Event &event);
  // Not given to the dispatcher: for owners that route keys here.
  void key_pressed(kiv::zarn::Event &event) { mouse_dragged(event); }
  void key_released(kiv::zarn::Event &event) { mouse_dragged(event); }
  void user_input_lost(kiv::zarn::Event &event);
  void mouse_target_lost(const kiv::zarn::Event &event) override;

  template <class T, void (T::*M)(Event &)>
  void bind(T &receiver) {
    _delegate.param_ref_set<T, Event, M>(receiver);
  }

private:
  EventDispatcherStandard<FrameTracker> _dispatcher;
  Event _event;
  Tracker _tracker;
  kiv::util::Delegate _delegate;
};

} // namespace kiv::zarn
