#include "kiv/zarn/View.h"

#include "kiv/odbg/Debugger.h"
#include "kiv/odbg/Log.h"
#include "kiv/sys/TimerReliable.h"
#include "kiv/task/Event.h"
#include "kiv/task/RunLoopGui.h"
#include "kiv/zarn/Application.h"
#include "kiv/zarn/Frame.h"
#include "kiv/zarn/FrameBin.h"
#include "kiv/zarn/MenuBar.h"
#include "kiv/zarn/Primitive.h"
#include "kiv/zarn/VideoThread.h"
#include "kiv/zarn/Window.h"

#include <exception>
#include <stdexcept>

namespace kiv::zarn {

View::Periphery &View::use_periphery() {
  static Periphery periphery;
  return periphery;
}

View::View(Window &window) : _window(window), _view_impl(window, *this) {
  VideoThread &video_thread = VideoThread::use_instance();
  if (!video_thread.is_running()) {
    throw std::runtime_error("kiv::zarn::View::ctor: The video thread is not running.");
  }
  if (video_thread.is_video_thread()) {
    throw std::runtime_error("kiv::zarn::View::ctor: Refused on the video thread.");
  }
  video_thread.enter(*this);
  video_thread.add(*this);
  const bool done_flag = video_thread.wait_capped(_run_sync, "kiv::zarn::View::ctor");
  if (!done_flag || !_init_failure_txt.empty()) {
    // The video thread skips whatever it still holds for this view.
    video_thread.leave(*this);
    throw std::runtime_error(done_flag ? _init_failure_txt : "kiv::zarn::View::ctor: The video thread gave no answer.");
  }
  _root_frame_ptr = new Frame("root");
  _root_frame_ptr->bind_root(*this);
  _view_impl.set_origin(kiv::zarw::Point::_zero);
  video_thread.update(*this);
  _layout_changed_flag = true;
  if (_track_window_layout_flag) {
    set_bounds(_window.get_bounds());
  }
  _view_impl.acquire_keyboard_focus();
  _view_impl.show();
  _observer.bind_process<View, &View::process>(*this);
  _timer.bind_process<View, &View::timer_notify>(*this);
  _timer.set_periodic(TIMER_PERIOD);
  _run_loop_ptr = &kiv::task::RunLoopGui::use_instance();
  _run_loop_ptr->add(_observer);
  _run_loop_ptr->add(_timer);
}

View::~View() {
  try {
    if (_run_loop_ptr != nullptr) {
      _run_loop_ptr->remove(_observer);
      _run_loop_ptr->remove(_timer);
    }
    if (_root_frame_ptr != nullptr) {
      Frame *root_ptr = _root_frame_ptr;
      root_ptr->unbind_root();
      root_ptr->remove_from_parents();
      _root_frame_ptr = nullptr;
      root_ptr->set_destroyable();
      FrameBin::use_instance().recycle();
    }
  } catch (const std::exception &) {
    // The members go in any case.
  }
  _name_0 = nullptr;
  try {
    VideoThread &video_thread = VideoThread::use_instance();
    if (video_thread.is_running() && !video_thread.is_video_thread()) {
      video_thread.remove(*this);
      video_thread.wait_capped(_stop_sync, "kiv::zarn::View::dtor");
    }
    video_thread.leave(*this);
  } catch (const std::exception &) {
    // The members go in any case.
  }
}

plat::WindowId View::get_system_view() const { return _view_impl.get_system_view(); }

// ---- Geometry ----

void View::set_origin(const kiv::zarw::Point &origin) {
  _view_impl.set_origin(origin);
  VideoThread::use_instance().update(*this);
  _layout_changed_flag = true;
}

void View::set_bounds(const kiv::zarw::Size &size) {
  _view_impl.set_bounds(size);
  VideoThread::use_instance().update(*this);
  if (_root_frame_ptr != nullptr) {
    _root_frame_ptr->set_bounds(get_bounds());
  }
  _layout_delegate.signal();
  _layout_changed_flag = true;
}

void View::window_layout_changed() {
  if (_track_window_layout_flag) {
    set_bounds(_window.get_bounds());
  }
}

void View::process_layout_changed() {
  if (_layout_changed_flag) {
    _layout_changed_flag = false;
    post_type(PostponedEventType_LAYOUT_CHANGED, "kiv::zarn::View::process_layout_changed");
  }
}

// ---- Drawing ----

void View::vt_init() {
  try {
    _view_impl.vt_init();
  } catch (const std::exception &e) {
    _init_failure_txt = e.what();
    if (_init_failure_txt.empty()) {
      _init_failure_txt = "kiv::zarn::View::vt_init: The drawing state could not be made.";
    }
  }
  _run_sync.signal(1);
}

void View::vt_restore() {
  _view_impl.vt_restore();
  _stop_sync.signal(1);
}

void View::invalidate(const kiv::zarw::Rect &rect) {
  const kiv::zarw::Rect clipped = rect & kiv::zarw::Rect(kiv::zarw::Point::_zero, get_bounds());
  if (clipped.is_empty()) {
    return;
  }
  _view_impl.invalidate(kiv::zarw::integral(clipped));
}

void View::draw(GraphicContextInterface &gc) {
  std::lock_guard<std::mutex> lock(_primitive_mutex);
  Primitive *primitive_ptr = _primitive_ptr.load();
  if (primitive_ptr != nullptr) {
    primitive_ptr->draw(gc);
  }
}

// ---- Actions ----

void View::pre_action() {
  _processing_event_flag = true;
  for (PostActionListener *listener_ptr : _post_action_listener_ptr_set) {
    listener_ptr->notify_pre_action();
  }
  _event.reset();
  _time = kiv::sys::TimerReliable::use_instance().get();
  _event._timer._time = _time;
  _event._timer._start_time = _time;
  _time_valid_flag = true;
  for (TimeListener *listener_ptr : _time_listener_ptr_set) {
    listener_ptr->notify_time(_time);
  }
}

void View::post_action() {
  _processing_event_flag = false;
  FrameBin::use_instance().recycle();
  process_layout_changed();
  _time_valid_flag = false;
  for (PostActionListener *listener_ptr : _post_action_listener_ptr_set) {
    listener_ptr->notify_post_action();
  }
}

double View::get_time() const {
  return _time_valid_flag ? _time : kiv::sys::TimerReliable::use_instance().get();
}

void View::send_to_root() {
  if (_root_frame_ptr == nullptr) {
    return;
  }
  _event.push(*_root_frame_ptr);
  _root_frame_ptr->handle_event(_event);
  _event.pop();
}

// The focus pass to the holder of the input, then the spatial and crumb
// passes unless a frame blocked or skipped them.
void View::send_through_passes(const Event::FramePath &target_path) {
  _event._pass = Event::Pass_FOCUS;
  if (!target_path.empty()) {
    _event._target_frame_path = target_path;
    send_to_root();
    _event._target_frame_path.clear();
  }
  for (Event::Pass pass : {Event::Pass_SPATIAL, Event::Pass_CRUMB}) {
    if (_event.is_blocked() || _event.are_passes_skipped()) {
      return;
    }
    _event._pass = pass;
    send_to_root();
  }
}

void View::send_mouse_event() { send_through_passes(_mouse_event_target_path); }

void View::send_keyboard_event() { send_through_passes(_keyboard_event_target_path); }

void View::send_mouse_cursor_event() {
  // The capture holder keeps the cursor it set.
  if (!_mouse_event_target_path.empty()) {
    return;
  }
  _event.reset();
  _event._type = Event::Type_MOUSE_CURSOR;
  _event._pass = Event::Pass_SPATIAL;
  send_to_root();
  if (!_event.is_blocked()) {
    const Periphery &periphery = use_periphery();
    if (periphery._set_cursor_arrow) {
      periphery._set_cursor_arrow();
    } else {
      Application::use_instance().set_cursor_arrow();
    }
  }
}

void View::set_mouse(Event::Type type, const kiv::zarw::Point &location, const kiv::zarw::Point &delta) {
  _event._type = type;
  _event._mouse._view_relative_location = location;
  _event._mouse._view_relative_location_delta = delta;
  _event._mouse.invalidate();
}

void View::mouse_moved(const kiv::zarw::Point &location, const kiv::zarw::Point &delta) {
  pre_action();
  set_mouse(Event::Type_MOUSE_MOVED, location, delta);
  send_mouse_event();
  send_mouse_cursor_event();
  post_action();
}

void View::mouse_exited_view(const kiv::zarw::Point &location, const kiv::zarw::Point &delta) {
  pre_action();
  set_mouse(Event::Type_MOUSE_MOVED, location, delta);
  _event._mouse_in_flag = false;
  send_mouse_event();
  post_action();
}

void View::mouse_data_dropped(const kiv::zarw::Point &location, const kiv::zarw::Point &delta) {
  pre_action();
  set_mouse(Event::Type_DATA_DROPPED, location, delta);
  send_mouse_event();
  post_action();
  // The dropped data goes with the drop only.
  _event._data.clear();
}

void View::mouse_button_pressed(int button_nbr, int click_count) {
  pre_action();
  _event._type = Event::Type_MOUSE_BUTTON_PRESSED;
  _event._mouse._button_nbr = button_nbr;
  _event._mouse._pressed_flag = true;
  _event._mouse._click_count = click_count;
  if (click_count == 1) {
    _event._mouse._view_relative_click_location = _event._mouse._view_relative_location;
    _event._mouse._click_location.invalidate();
  }
  send_mouse_event();
  post_action();
}

void View::mouse_button_released(int button_nbr) {
  pre_action();
  _event._type = Event::Type_MOUSE_BUTTON_RELEASED;
  _event._mouse._pressed_flag = false;
  _event._mouse._button_nbr = button_nbr;
  send_mouse_event();
  post_action();
}

void View::mouse_wheel_moved(const kiv::zarw::Point &delta) {
  pre_action();
  _event._type = Event::Type_MOUSE_WHEEL_MOVED;
  _event._mouse._view_relative_wheel_delta =
      kiv::zarw::Point(delta._x, _mouse_wheel_invert_flag ? -delta._y : delta._y);
  _event._mouse._wheel_delta.invalidate();
  send_mouse_event();
  post_action();
}

bool View::key_action(Event::Type type, const Key &key) {
  pre_action();
  _event._type = type;
  _event._key = key;
  send_keyboard_event();
  const bool blocked_flag = _event.is_blocked();
  post_action();
  return blocked_flag;
}

bool View::key_pressed(const Key &key) { return key_action(Event::Type_KEY_PRESSED, key); }

bool View::key_repeated(const Key &key) { return key_action(Event::Type_KEY_REPEATED, key); }

bool View::key_released(const Key &key) { return key_action(Event::Type_KEY_RELEASED, key); }

bool View::characters_typed(const std::string &text) {
  pre_action();
  _event._type = Event::Type_CHARACTERS_TYPED;
  _event._str = text;
  send_keyboard_event();
  const bool blocked_flag = _event.is_blocked();
  post_action();
  _event._str.clear();
  return blocked_flag;
}

void View::keyboard_focus_lost() {
  if (_processing_event_flag) {
    return;
  }
  pre_action();
  release_focus_holder();
  post_action();
}

void View::user_input_lost() {
  pre_action();
  _event._type = Event::Type_USER_INPUT_LOST;
  _event._mouse._pressed_flag = false;
  _event._mouse._button_nbr = 0;
  _event._mouse._click_count = 0;
  send_to_root();
  post_action();
}

void View::mouse_data_drag_set(const Data &data) { _event._data = data; }

void View::view_layout_changed() {
  if (_root_frame_ptr != nullptr) {
    _root_frame_ptr->set_bounds(get_bounds());
  }
  _layout_delegate.signal();
}

void View::interrupt() {
  const bool action_flag = _processing_event_flag;
  if (!action_flag) {
    pre_action();
  }
  _event._mouse._button_nbr = 0;
  _event._mouse._click_count = 0;
  _event._type = Event::Type_USER_INPUT_LOST;
  _event._mouse._pressed_flag = false;
  send_to_root();
  if (!action_flag) {
    post_action();
  }
}

void View::send_debug() {
  _event._type = Event::Type_DEBUG;
  _event._debug_quad_arr.clear();
  send_to_root();
  std::lock_guard<std::mutex> lock(_debug_quad_arr_mtx);
  _debug_quad_arr = _event._debug_quad_arr;
}

std::vector<kiv::zarw::Quad> View::get_debug_quads() {
  std::lock_guard<std::mutex> lock(_debug_quad_arr_mtx);
  return _debug_quad_arr;
}

// ---- Frames ----

void View::do_bind(Frame & /*frame*/) { _layout_changed_flag = true; }

void View::do_unbind(Frame &frame) {
  _timer_manager.remove_timers(&frame);
  if (!_mouse_event_target_path.empty() && _mouse_event_target_path.back().first == &frame) {
    notify_mouse_target_lost();
  }
  if (!_keyboard_event_target_path.empty() && _keyboard_event_target_path.back().first == &frame) {
    release_focus_holder();
  }
  _layout_changed_flag = true;
}

void View::do_install_regular_timer(kiv::util::Delegate &delegate) {
  _timer_manager.install_regular_timer(delegate, get_time());
}

void View::do_install_one_shot_timer(kiv::util::Delegate &delegate, double delay_s) {
  _timer_manager.install_one_shot_timer(delegate, delay_s, get_time());
}

void View::do_remove_timer(kiv::util::Delegate &delegate) { _timer_manager.remove_timer(delegate); }

void View::remove_timers(Frame &frame) { _timer_manager.remove_timers(&frame); }

void View::timer_notify() {
  pre_action();
  _timer_manager.tick(_event);
  post_action();
}

// ---- Capture and focus ----

void View::notify_mouse_target_lost() {
  if (_mouse_event_target_path.empty()) {
    return;
  }
  Frame *holder_ptr = _mouse_event_target_path.back().first;
  _mouse_event_target_path.clear();
  holder_ptr->mouse_target_lost(_event);
}

void View::do_acquire_mouse_capture(Frame & /*frame*/) {
  notify_mouse_target_lost();
  _mouse_event_target_path = _event.get_frame_path();
}

void View::do_release_mouse_capture(Frame & /*frame*/) { notify_mouse_target_lost(); }

void View::do_give_mouse_capture(Frame &frame) {
  notify_mouse_target_lost();
  kiv::task::Event &event = kiv::task::Event::get("kiv::zarn::View::give_mouse_capture");
  event.push(PostponedEventType_GIVE_MOUSE_CAPTURE);
  event.push(&frame);
  _observer.send(event);
}

Frame *View::do_get_mouse_capture_frame_ptr() const {
  return _mouse_event_target_path.empty() ? nullptr : _mouse_event_target_path.back().first;
}

void View::release_focus_holder() {
  if (_keyboard_event_target_path.empty()) {
    return;
  }
  Frame *holder_ptr = _keyboard_event_target_path.back().first;
  _keyboard_event_target_path.clear();
  holder_ptr->keyboard_focus_lost(_event);
}

void View::do_acquire_keyboard_focus(Frame & /*frame*/) {
  release_focus_holder();
  _keyboard_event_target_path = _event.get_frame_path();
  _view_impl.acquire_keyboard_focus();
}

void View::do_release_keyboard_focus(Frame & /*frame*/) { release_focus_holder(); }

void View::do_give_keyboard_focus(Frame &frame) {
  release_focus_holder();
  kiv::task::Event &event = kiv::task::Event::get("kiv::zarn::View::give_keyboard_focus");
  event.push(PostponedEventType_GIVE_KEYBOARD_FOCUS);
  event.push(&frame);
  _observer.send(event);
}

Frame *View::do_get_keyboard_focus_frame_ptr() const {
  return _keyboard_event_target_path.empty() ? nullptr : _keyboard_event_target_path.back().first;
}

// ---- Posting ----

void View::post_type(PostponedEventType type, const char *name_0) {
  kiv::task::Event &event = kiv::task::Event::get(name_0);
  event.push(type);
  _observer.send(event);
}

void View::do_post_conduct_changed_event(const ConductChange &change, Event::Direction direction) {
  kiv::task::Event &event = kiv::task::Event::get("kiv::zarn::View::post_conduct_changed_event");
  event.push(PostponedEventType_CONDUCT_CHANGED);
  event.push(direction);
  event.push(change);
  _observer.send(event);
}

void View::do_post(const Custom &custom, Event::Direction direction) {
  kiv::task::Event &event = kiv::task::Event::get("kiv::zarn::View::post");
  event.push(PostponedEventType_CUSTOM_SENT);
  event.push(custom);
  event.push(direction);
  _observer.send(event);
}

void View::do_post_update_cursor() { post_type(PostponedEventType_CURSOR_UPDATE, "kiv::zarn::View::post_update_cursor"); }

void View::post(const std::vector<HIDEvent> &event_arr) {
  kiv::task::Event &event = kiv::task::Event::get("kiv::zarn::View::post");
  event.push(PostponedEventType_HID_EVENT_ARR);
  event.push(event_arr);
  _observer.send(event);
}

void View::process(kiv::task::Event &event) {
  pre_action();
  try {
    switch (event.pop<PostponedEventType>()) {
    case PostponedEventType_CONDUCT_CHANGED:
      process_conduct_changed(event);
      break;
    case PostponedEventType_CUSTOM_SENT:
      process_custom_sent(event);
      break;
    case PostponedEventType_CURSOR_UPDATE:
      send_mouse_cursor_event();
      break;
    case PostponedEventType_GIVE_KEYBOARD_FOCUS:
      process_give_keyboard_focus(event);
      break;
    case PostponedEventType_GIVE_MOUSE_CAPTURE:
      process_give_mouse_capture(event);
      break;
    case PostponedEventType_LAYOUT_CHANGED:
      process_layout_changed(event);
      break;
    case PostponedEventType_HID_EVENT_ARR:
      process_hid_event_arr(event);
      break;
    default:
      break;
    }
  } catch (const std::exception &) {
    // A wrongly typed argument was logged by the event.
  }
  post_action();
}

void View::process_conduct_changed(kiv::task::Event &event) {
  _event._type = Event::Type_CONDUCT_CHANGED;
  _event._direction = event.pop<Event::Direction>();
  _event._conduct_change = event.pop<ConductChange>();
  _event._pass = Event::Pass_SPATIAL;
  send_to_root();
  if (!_event.is_blocked() && !_event.are_passes_skipped()) {
    _event._pass = Event::Pass_CRUMB;
    send_to_root();
  }
  _event._conduct_change.reset();
}

void View::process_custom_sent(kiv::task::Event &event) {
  _event._type = Event::Type_CUSTOM_SENT;
  _event._custom.copy(event.pop<Custom>());
  _event._direction = event.pop<Event::Direction>();
  _event._pass = Event::Pass_SPATIAL;
  send_to_root();
  if (!_event.is_blocked() && !_event.are_passes_skipped()) {
    _event._pass = Event::Pass_CRUMB;
    send_to_root();
  }
  _event._custom.reset();
}

void View::process_give_keyboard_focus(kiv::task::Event &event) {
  _event._type = Event::Type_KEYBOARD_CATCH_FOCUS;
  _event._pass = Event::Pass_CRUMB;
  _event._keyboard_catch_focus._type = KeyboardCatchFocus::Type_GIFT;
  _event._keyboard_catch_focus._gifted_frame_ptr = event.pop<Frame *>();
  send_to_root();
}

void View::process_give_mouse_capture(kiv::task::Event &event) {
  _event._type = Event::Type_MOUSE_CATCH_CAPTURE;
  _event._pass = Event::Pass_CRUMB;
  _event._mouse_capture_gifted_frame_ptr = event.pop<Frame *>();
  send_to_root();
}

void View::process_layout_changed(kiv::task::Event & /*event*/) {
  post_action();
  if (!_event._mouse._pressed_flag) {
    mouse_moved(_event._mouse._view_relative_location, kiv::zarw::Point::_zero);
  }
  pre_action();
}

void View::process_hid_event_arr(kiv::task::Event &event) {
  const std::vector<HIDEvent> event_arr = event.pop<std::vector<HIDEvent>>();
  for (const HIDEvent &hid : event_arr) {
    if (hid._type == HIDEvent::Type_KEY_PRESSED && MenuBar::use_instance().post(hid._key)) {
      return;
    }
    switch (hid._type) {
    case HIDEvent::Type_KEY_PRESSED:
      _event._type = Event::Type_KEY_PRESSED;
      _event._key = hid._key;
      send_keyboard_event();
      break;
    case HIDEvent::Type_KEY_REPEATED:
      _event._type = Event::Type_KEY_REPEATED;
      _event._key = hid._key;
      send_keyboard_event();
      break;
    case HIDEvent::Type_KEY_RELEASED:
      _event._type = Event::Type_KEY_RELEASED;
      _event._key = hid._key;
      send_keyboard_event();
      break;
    case HIDEvent::Type_CHARACTERS_TYPED:
      _event._type = Event::Type_CHARACTERS_TYPED;
      _event._str = hid._str;
      send_keyboard_event();
      _event._str.clear();
      break;
    default:
      continue; // mouse entries have no effect
    }
    if (_event.is_blocked()) {
      return;
    }
  }
}

} // namespace kiv::zarn
