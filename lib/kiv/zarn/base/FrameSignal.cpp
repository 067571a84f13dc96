#include "kiv/zarn/base/FrameSignal.h"

#include "kiv/zarw/geom/Rect.h"

namespace kiv::zarn {

using MouseDispatcher = EventDispatcherStandardMouse<FrameSignal>;

FrameSignal::FrameSignal() : Frame("FrameSignal"), _dispatcher(*this), _event(*this) {
  _dispatcher._mouse.configure_gesture(MouseDispatcher::Button_LEFT, &FrameSignal::mouse_button_pressed,
                                       &FrameSignal::mouse_button_released, &FrameSignal::mouse_dragged);
  _dispatcher._mouse.configure_mouse_moved(&FrameSignal::mouse_dragged);
  _dispatcher._mouse.configure_cursor(&FrameSignal::mouse_cursor);
  _dispatcher._user_input.configure_lost(&FrameSignal::user_input_lost);
  add(_dispatcher);
  bind_hit_test<FrameSignal, &FrameSignal::hit_test_default>(*this);
}

FrameSignal::~FrameSignal() { remove(_dispatcher); }

void FrameSignal::stamp(kiv::zarn::Event &event) {
  _event._previous_time = _event._time;
  _event._event_ptr = &event;
  _event._time = event._timer._time;
}

bool FrameSignal::hit_test() {
  const bool old_flag = _event._in_flag;
  _hit_test.param_ref_signal(_event);
  const bool in_flag = _event._in_flag;
  _event._in_flag = old_flag;
  return in_flag;
}

void FrameSignal::hit_test_default(Event &event) {
  const kiv::zarw::Rect rect(kiv::zarw::Point::_zero, get_bounds());
  event._in_flag = rect.contains(event._event_ptr->_mouse._location.get());
}

void FrameSignal::mouse_handle(bool in_flag) {
  const bool old_flag = _event._in_flag;
  _event._in_flag = in_flag;
  if (in_flag == old_flag) {
    return;
  }
  if (_event._gesture_flag) {
    (in_flag ? _gesture_entered : _gesture_exited).param_ref_signal(_event);
  } else {
    (in_flag ? _rollover_begin : _rollover_end).param_ref_signal(_event);
  }
}

void FrameSignal::mouse_entered(kiv::zarn::Event &event) {
  if (event._pass != kiv::zarn::Event::Pass_SPATIAL || _event._gesture_flag) {
    return;
  }
  stamp(event);
  mouse_handle(true);
}

void FrameSignal::mouse_exited(kiv::zarn::Event &event) {
  if (event._pass != kiv::zarn::Event::Pass_SPATIAL || _event._gesture_flag) {
    return;
  }
  stamp(event);
  mouse_handle(false);
}

void FrameSignal::mouse_button_pressed(kiv::zarn::Event &event) {
  stamp(event);
  if (!hit_test()) {
    return;
  }
  acquire_mouse_capture();
  mouse_handle(false);
  _event._gesture_flag = true;
  _event._gesture_start_time = event._timer._time;
  _event._previous_time = _event._time;
  _gesture_begin.param_ref_signal(_event);
  mouse_handle(true);
  if (_signal_on_pressed_flag) {
    _gesture_signal.param_ref_signal(_event);
  }
  event.block();
}

void FrameSignal::mouse_dragged(kiv::zarn::Event &event) {
  if (!_event._gesture_flag) {
    return;
  }
  stamp(event);
  mouse_handle(hit_test());
  event.block();
}

void FrameSignal::mouse_button_released(kiv::zarn::Event &event) {
  if (!_event._gesture_flag) {
    return;
  }
  stamp(event);
  release_mouse_capture();
  const bool in_flag = hit_test();
  if (in_flag && !_signal_on_pressed_flag) {
    _gesture_signal.param_ref_signal(_event);
  }
  mouse_handle(false);
  _gesture_end.param_ref_signal(_event);
  _event._gesture_flag = false;
  mouse_handle(in_flag);
  event.block();
}

void FrameSignal::user_input_lost(kiv::zarn::Event &event) {
  if (!_event._gesture_flag) {
    return;
  }
  stamp(event);
  release_mouse_capture();
  mouse_handle(false);
  _gesture_end.param_ref_signal(_event);
  _event._gesture_flag = false;
}

void FrameSignal::timer_fired(kiv::zarn::Event &event) {
  if (!_event._gesture_flag) {
    return;
  }
  stamp(event);
  _gesture_timer.param_ref_signal(_event);
}

void FrameSignal::mouse_cursor(kiv::zarn::Event &event) {
  if (_cursor_path.empty()) {
    Application::use_instance().set(_cursor_std);
  } else {
    Application::use_instance().set_cursor(_cursor_path, _cursor_hot_point);
  }
  event.block();
}

} // namespace kiv::zarn
