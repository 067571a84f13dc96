#include "kiv/zarn/base/TrackerBase.h"

#include "kiv/zarn/Frame.h"
#include "kiv/zarw/geom/Size.h"

namespace kiv::zarn {

void TrackerBase::start(Event &event) {
  if (!do_start(event)) {
    return;
  }
  _state = State_BEGIN_TRACKING;
  _start_time = event._timer._time;
  _frame.acquire_mouse_capture();
  event.block();
}

void TrackerBase::track(Event &event) {
  if (_state == State_BEGIN_TRACKING) {
    if (!_anti_bad_move_flag) {
      _state = State_TRACKING;
    } else {
      const kiv::zarw::Point delta =
          event._mouse._view_relative_location - event._mouse._view_relative_click_location;
      const float norm = kiv::zarw::Size(delta._x, delta._y).norm_1();
      if (norm > BAD_MOVE_NORM || event._timer._time - _start_time >= BAD_MOVE_TIME) {
        _state = State_TRACKING;
      }
    }
  }
  if (_state == State_TRACKING) {
    do_track(event);
    event.block();
  }
}

void TrackerBase::key_changed(Event &event) {
  if (_state == State_BEGIN_TRACKING) {
    _state = State_TRACKING;
  }
  if (_state == State_TRACKING) {
    do_key_changed(event);
    do_track(event);
  }
}

void TrackerBase::stop(Event &event) {
  if (!is_tracking()) {
    return;
  }
  _state = State_STOPPING;
  _frame.release_mouse_capture();
  if (event._type == Event::Type_USER_INPUT_LOST) {
    do_revert();
  } else {
    do_commit(event);
    event.block();
  }
  end();
}

void TrackerBase::stop_revert() {
  if (!is_tracking()) {
    return;
  }
  _state = State_REVERTING;
  _frame.release_mouse_capture();
  do_revert();
  end();
}

void TrackerBase::mouse_target_lost() {
  if (!is_tracking()) {
    return;
  }
  do_revert();
  end();
}

void TrackerBase::end() {
  _frame.post_update_cursor();
  _state = State_VOID;
}

} // namespace kiv::zarn
