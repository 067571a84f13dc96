#include "kiv/zarn/base/FrameTracker.h"

namespace kiv::zarn {

using MouseDispatcher = EventDispatcherStandardMouse<FrameTracker>;

FrameTracker::FrameTracker() : Frame("FrameTracker"), _dispatcher(*this), _event(*this), _tracker(*this) {
  _dispatcher._mouse.configure_gesture(MouseDispatcher::Button_LEFT, &FrameTracker::mouse_button_pressed,
                                       &FrameTracker::mouse_button_released, &FrameTracker::mouse_dragged);
  _dispatcher._mouse.configure_mouse_moved(&FrameTracker::mouse_dragged);
  _dispatcher._user_input.configure_lost(&FrameTracker::user_input_lost);
  add(_dispatcher);
}

FrameTracker::~FrameTracker() { remove(_dispatcher); }

void FrameTracker::mouse_dragged(kiv::zarn::Event &event) {
  if (_tracker.is_tracking()) {
    _tracker.track(event);
  }
}

void FrameTracker::user_input_lost(kiv::zarn::Event &event) {
  if (_tracker.is_tracking()) {
    _tracker.stop(event);
  }
}

void FrameTracker::mouse_target_lost(const kiv::zarn::Event & /*event*/) { _tracker.mouse_target_lost(); }

void FrameTracker::Tracker::signal(Event::Type type, kiv::zarn::Event *event_ptr) {
  Event &record = _parent._event;
  record._event_ptr = event_ptr;
  record._type = type;
  _parent._delegate.param_ref_signal(record);
  record._type = Event::Type_NONE;
}

bool FrameTracker::Tracker::do_start(kiv::zarn::Event &event) {
  Event &record = _parent._event;
  record._ok_flag = true;
  const kiv::zarw::Point location = event._mouse._location;
  record._start_location = location;
  record._previous_location = location;
  record._location = location;
  signal(Event::Type_START, &event);
  return record._ok_flag;
}

void FrameTracker::Tracker::do_track(kiv::zarn::Event &event) {
  Event &record = _parent._event;
  record._previous_location = record._location;
  record._location = event._mouse._location;
  signal(Event::Type_TRACK, &event);
}

void FrameTracker::Tracker::do_commit(kiv::zarn::Event &event) { signal(Event::Type_COMMIT, &event); }

void FrameTracker::Tracker::do_revert() { signal(Event::Type_REVERT, nullptr); }

} // namespace kiv::zarn
