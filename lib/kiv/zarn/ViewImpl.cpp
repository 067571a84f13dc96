#include "kiv/zarn/ViewImpl.h"

#include "kiv/txt/utf8/Codec8.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/FileRefFactory.h"
#include "kiv/sys/TimerReliable.h"
#include "kiv/zarn/Data.h"
#include "kiv/task/Event.h"
#include "kiv/task/RunLoopGui.h"
#include "kiv/zarn/Key.h"
#include "kiv/zarn/VideoThread.h"
#include "kiv/zarn/View.h"
#include "kiv/zarn/Window.h"
#include "kiv/zarn/plat/Display.h"
#include "kiv/zarn/plat/DisplayX11.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace kiv::zarn {

using Msg = kiv::task::RunLoopGuiImpl::Msg;

std::map<plat::WindowId, ViewImpl *> ViewImpl::_view_map;

namespace {

// X buttons: 1 left, 2 middle, 3 right; 4 and 5 the wheel, 6 and 7 the wheel
// with Shift.
bool is_wheel_button(int button) { return button >= 4 && button <= 7; }

ViewImpl::MButBit button_bit(int button) {
  switch (button) {
  case 3:
    return ViewImpl::MButBit_R;
  case 2:
    return ViewImpl::MButBit_M;
  default:
    return ViewImpl::MButBit_L;
  }
}

// Modifier places: Shift, Control, Alt and their left and right keys, but
// not the right Alt.
bool is_modifier_vk(std::uint16_t vk) { return (vk >= 0x10 && vk <= 0x12) || (vk >= 0xA0 && vk <= 0xA4); }

// Surrogates and values past the last plane type nothing.
bool encode_utf8(std::uint32_t cp, std::string &text) {
  text.clear();
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return false;
  }
  return kiv::txt::utf8::Codec8::encode_char(text, long(cp)) == 0;
}

} // namespace

ViewImpl::ViewImpl(Window &window, View &view) : _window(window), _view(view), _impl(*this) {
  const kiv::zarw::Size bounds = window.get_bounds();
  _hwnd = plat::Display::use_instance().create_child_window(window.get_system_window(), static_cast<int>(bounds._width),
                                                           static_cast<int>(bounds._height), this);
  _window.use_window_impl().add_view(&_view);
  if (_hwnd != 0 && dynamic_cast<plat::DisplayX11 *>(&plat::Display::use_instance()) != nullptr) {
    _x11_presenter_uptr = std::make_unique<PresenterX11>(_hwnd);
  }
  _observer.bind_process<ViewImpl, &ViewImpl::process_event>(*this);
  _run_loop_ptr = &kiv::task::RunLoopGui::use_instance();
  _run_loop_ptr->add(_observer);
  if (_hwnd != 0) {
    _view_map[_hwnd] = this;
  }
  _view_map[window.get_system_window()] = this;
}

ViewImpl::~ViewImpl() {
  try {
    _view_map.erase(_hwnd);
    _view_map.erase(_window.get_system_window());
    _run_loop_ptr->remove(_observer);
    _window.use_window_impl().remove_view(&_view);
    if (_system_mouse_capture_flag) {
      plat::Display::use_instance().ungrab_pointer();
    }
    if (_hwnd != 0) {
      plat::Display::use_instance().destroy_window(_hwnd);
      _hwnd = 0;
    }
  } catch (const std::exception &) {
    // The members go in any case.
  }
}

ViewImpl *ViewImpl::get(plat::WindowId window_id) {
  const auto it = _view_map.find(window_id);
  return (it == _view_map.end()) ? nullptr : it->second;
}

void ViewImpl::show() {
  _shown_flag = true;
  plat::Display::use_instance().show_child_window(_hwnd, true);
  if (_focus_pending_flag) {
    acquire_keyboard_focus();
  }
}

void ViewImpl::hide() {
  _shown_flag = false;
  plat::Display::use_instance().show_child_window(_hwnd, false);
}

void ViewImpl::set_origin(const kiv::zarw::Point &origin) {
  _origin = origin;
  plat::Display::use_instance().move_window(_hwnd, static_cast<int>(origin._x), static_cast<int>(origin._y));
}

void ViewImpl::set_bounds(const kiv::zarw::Size &size) {
  // Whole pixels, never negative; NaN is 0.
  const auto to_pixels = [](float v) { return (v > 0.0f) ? static_cast<int>(std::min(v, 32767.0f)) : 0; };
  _width.store(to_pixels(size._width));
  _height.store(to_pixels(size._height));
  plat::Display::use_instance().move_window(_hwnd, 0, 0);
  plat::Display::use_instance().resize_window(_hwnd, _width.load(), _height.load());
  if (_x11_presenter_uptr) {
    _x11_presenter_uptr->set_size(unsigned(std::max(_width.load(), 1)), unsigned(std::max(_height.load(), 1)));
  }
}

kiv::zarw::Size ViewImpl::get_bounds() const {
  return kiv::zarw::Size(static_cast<float>(_width.load()), static_cast<float>(_height.load()));
}

void ViewImpl::acquire_keyboard_focus() {
  _window.use_window_impl().set_last_focus_ptr(&_view);
  // A window that is not shown cannot take the focus: it takes it when shown.
  _focus_pending_flag = !_shown_flag || !_window.use_window_impl().is_shown();
  if (!_focus_pending_flag) {
    plat::Display::use_instance().focus_window(_hwnd);
  }
}

void ViewImpl::release_keyboard_focus() {
  _focus_pending_flag = false;
  plat::Display &display = plat::Display::use_instance();
  const plat::WindowId top = _window.get_system_window();
  const plat::WindowId focus = display.get_focus_window();
  // A window of another program keeps the focus it has.
  if (focus != 0 && focus != top && _window.use_window_impl().is_shown()) {
    display.release_focus(top);
  }
}

void ViewImpl::trace(const plat::Message &msg) {
  const char *name_0 = "WM_???????";
  const bool down_flag = msg._code == plat::WindowMsg_BUTTON_DOWN;
  switch (msg._code) {
  case Msg::Msg_KEY_DOWN:
    name_0 = "WM_KEYDOWN";
    break;
  case Msg::Msg_KEY_UP:
    name_0 = "WM_KEYUP";
    break;
  case Msg::Msg_SYS_KEY_DOWN:
    name_0 = "WM_SYSKEYDOWN";
    break;
  case Msg::Msg_SYS_KEY_UP:
    name_0 = "WM_SYSKEYUP";
    break;
  case Msg::Msg_CHAR:
    name_0 = "WM_CHAR";
    break;
  case Msg::Msg_UNICHAR:
    name_0 = "WM_UNICHAR";
    break;
  case plat::WindowMsg_MOUSE_MOVE:
    name_0 = "WM_MOUSEMOVE";
    break;
  case plat::WindowMsg_MOUSE_LEAVE:
    name_0 = "WM_MOUSELEAVE";
    break;
  case plat::WindowMsg_CAPTURE_LOST:
    name_0 = "WM_CAPTURECHANGED";
    break;
  case plat::WindowMsg_BUTTON_DOWN:
  case plat::WindowMsg_BUTTON_UP:
    if (is_wheel_button(msg._button)) {
      name_0 = down_flag ? "WM_MOUSEWHEEL" : "WM_???????";
    } else if (msg._button == 3) {
      name_0 = down_flag ? "WM_RBUTTONDOWN" : "WM_RBUTTONUP";
    } else if (msg._button == 2) {
      name_0 = down_flag ? "WM_MBUTTONDOWN" : "WM_MBUTTONUP";
    } else {
      name_0 = down_flag ? "WM_LBUTTONDOWN" : "WM_LBUTTONUP";
    }
    break;
  default:
    break;
  }
  KIV_LOG(::kiv::odbg::Debugger::Level_INFO, "ViewImpl::trace(): %1%", name_0);
}

void ViewImpl::invalidate_all() { _impl.invalidate(kiv::zarw::Rect(kiv::zarw::Point::_zero, _view.get_bounds())); }

bool ViewImpl::hand_over() { return _view.handle_system_event(_sys_event); }

bool ViewImpl::key_pressed(const Key &key, bool repeat_flag) {
  _sys_event._key = key;
  _sys_event._key_change = repeat_flag ? SystemEvent::KeyChange_REPEATED : SystemEvent::KeyChange_PRESSED;
  return hand_over();
}

bool ViewImpl::characters_typed(const std::string &text) {
  _sys_event._char_utf8 = text;
  return hand_over();
}

// ---- Messages ----

int ViewImpl::do_dispatch(const plat::Message &msg) {
  kiv::task::RunLoopGui &gui = kiv::task::RunLoopGui::use_instance();
  if (gui.is_processing_event()) {
    // A nested loop inside a handler: handled once that handler returned.
    kiv::task::Event &event = kiv::task::Event::get("kiv::zarn::ViewImpl::handle_event_auto");
    event.push(EventType_DEFER_MSG);
    event.push(msg);
    _observer.send(event);
    return 0;
  }
  gui.notify_pre_gui_event();
  const int result = handle_event_actual(false, msg);
  gui.notify_post_gui_event();
  return result;
}

int ViewImpl::handle_event_actual(bool /*deferred_flag*/, const plat::Message &msg) {
  switch (msg._code) {
  case Msg::Msg_KEY_DOWN:
  case Msg::Msg_KEY_UP:
  case Msg::Msg_SYS_KEY_DOWN:
  case Msg::Msg_SYS_KEY_UP:
    return handle_keyboard(msg);
  case Msg::Msg_CHAR:
  case Msg::Msg_UNICHAR:
    return handle_character(msg);
  case plat::WindowMsg_MOUSE_MOVE:
    handle_mouse_move(msg);
    return 0;
  case plat::WindowMsg_BUTTON_DOWN:
  case plat::WindowMsg_BUTTON_UP:
    if (is_wheel_button(msg._button)) {
      if (msg._code == plat::WindowMsg_BUTTON_DOWN) {
        handle_mouse_wheel(msg);
      }
      return 0;
    }
    handle_mouse_click(msg, msg._code == plat::WindowMsg_BUTTON_DOWN);
    return 0;
  case plat::WindowMsg_MOUSE_LEAVE:
    handle_mouse_leave();
    return 0;
  case plat::WindowMsg_CAPTURE_LOST:
    handle_capture_lost();
    return 0;
  case plat::WindowMsg_DRAG:
  case plat::WindowMsg_DROP:
    handle_drag(msg, msg._code == plat::WindowMsg_DROP);
    return 0;
  case plat::WindowMsg_EXPOSE:
    VideoThread::use_instance().invalidate(
        _view, kiv::zarw::Rect(static_cast<float>(msg._x), static_cast<float>(msg._y), static_cast<float>(msg._width),
                               static_cast<float>(msg._height)));
    return 0;
  default:
    return 0;
  }
}

void ViewImpl::handle_mouse_move(const plat::Message &msg) {
  const kiv::zarw::Point position(static_cast<float>(msg._x), static_cast<float>(msg._y));
  _sys_event._mouse_location = position;
  hand_over();
  _mouse_in_flag = true;
  _mouse_position = position;
}

void ViewImpl::handle_mouse_leave() {
  _sys_event._mouse_exited_view_flag = true;
  hand_over();
  _mouse_in_flag = false;
}

void ViewImpl::handle_mouse_wheel(const plat::Message &msg) {
  // Up (4) and left (6) are one notch away from the user.
  const float notches = (msg._button == 4 || msg._button == 6) ? 1.0f : -1.0f;
  const bool horizontal_flag = msg._shift_flag || msg._button >= 6;
  _sys_event._wheel_delta = horizontal_flag ? kiv::zarw::Point(notches, 0.0f) : kiv::zarw::Point(0.0f, notches);
  hand_over();
}

void ViewImpl::handle_mouse_click(const plat::Message &msg, bool down_flag) {
  acquire_keyboard_focus();
  const MButBit bit = button_bit(msg._button);
  if (down_flag) {
    _mouse_state |= (1 << bit);
  } else {
    _mouse_state &= ~(1 << bit);
  }
  plat::Display &display = plat::Display::use_instance();
  if (_mouse_state == 0 && _system_mouse_capture_flag) {
    _system_mouse_capture_flag = false;
    display.ungrab_pointer();
  } else if (_mouse_state != 0 && !_system_mouse_capture_flag) {
    _system_mouse_capture_flag = display.grab_pointer(_hwnd);
  }
  if (bit == MButBit_M) {
    return; // the middle button never reaches the view
  }
  if (down_flag) {
    const kiv::zarw::Point position(static_cast<float>(msg._x), static_cast<float>(msg._y));
    const double now = kiv::sys::TimerReliable::use_instance().get();
    const float distance =
        std::fabs(position._x - _mouse_click_position._x) + std::fabs(position._y - _mouse_click_position._y);
    if (now < _click_time_s_arr[bit] + CLICK_DURATION_S && distance < MAX_CLICK_DISTANCE) {
      ++_click_cnt_arr[bit];
    } else {
      _click_cnt_arr[bit] = 1;
    }
    _click_time_s_arr[bit] = now;
    _mouse_click_position = position;
    _sys_event._click_cnt_arr[bit] = _click_cnt_arr[bit];
    _sys_event._mouse_location = position;
  } else {
    _sys_event._click_cnt_arr[bit] = 0;
  }
  hand_over();
}

void ViewImpl::fill_drag_data(Data &data, const std::string &uri_list) {
  data.clear();
  std::size_t pos = 0;
  while (pos < uri_list.size()) {
    std::size_t end = uri_list.find('\n', pos);
    if (end == std::string::npos) {
      end = uri_list.size();
    }
    std::string line = uri_list.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.empty() || line[0] == '#') {
      continue;
    }
    if (data._mime_type_data_map_arr.size() >= MAX_DROPPED_FILES) {
      KIV_LOG_ERR("ViewImpl::fill_drag_data(): More than %1% files dropped; the rest are left out.",
                  MAX_DROPPED_FILES);
      return;
    }
    // Only local files: "file://" with an empty or "localhost" host.
    if (line.compare(0, 7, "file://") != 0 || kiv::sys::FileRefFactory::from_file_url(line).get() == nullptr) {
      KIV_LOG_ERR("ViewImpl::fill_drag_data(): A dropped URI that names no local file is skipped.");
      continue;
    }
    data._mime_type_data_map_arr.push_back({{Data::_uti_file_url, Data::Bytes(line.begin(), line.end())}});
  }
}

void ViewImpl::handle_drag(const plat::Message &msg, bool drop_flag) {
  Data data;
  fill_drag_data(data, msg._data);
  if (data.empty()) {
    return;
  }
  _view.mouse_data_drag_set(data);
  _sys_event._mouse_location = kiv::zarw::Point(static_cast<float>(msg._x), static_cast<float>(msg._y));
  if (drop_flag) {
    _sys_event._key =
        _sys_event._key.with_modifiers(msg._key._shift_flag, msg._key._alt_flag, msg._key._command_flag);
    _sys_event._drag_data_dropped_flag = true;
  } else {
    _sys_event._has_drag_data_flag = true;
  }
  hand_over();
}

void ViewImpl::handle_capture_lost() {
  if (!_system_mouse_capture_flag) {
    return;
  }
  _system_mouse_capture_flag = false;
  _view.user_input_lost();
}

int ViewImpl::handle_keyboard(const plat::Message &msg) {
  const Key key(msg._key);
  const bool down_flag = msg._code == Msg::Msg_KEY_DOWN || msg._code == Msg::Msg_SYS_KEY_DOWN;
  if (down_flag) {
    if (msg._key._repeat_flag && is_modifier_vk(msg._key._vk)) {
      // A held modifier is one press, not one per repeat.
      _key_catched_flag = true;
    } else {
      _key_catched_flag = key_pressed(key, msg._key._repeat_flag);
    }
  } else {
    _sys_event._key = key;
    _sys_event._key_change = SystemEvent::KeyChange_RELEASED;
    _key_catched_flag = hand_over();
  }
  return _key_catched_flag ? 1 : 0;
}

int ViewImpl::handle_character(const plat::Message &msg) {
  bool consumed_flag = _key_catched_flag;
  if (!_key_catched_flag) {
    std::string text;
    if (encode_utf8(msg._code_point, text)) {
      consumed_flag = characters_typed(text);
    }
  }
  _key_catched_flag = false;
  return consumed_flag ? 1 : 0;
}

void ViewImpl::process_event(kiv::task::Event &event) {
  try {
    if (event.pop<EventType>() == EventType_DEFER_MSG) {
      const plat::Message msg = event.pop<plat::Message>();
      handle_event_actual(true, msg);
    }
  } catch (const std::exception &) {
    // A wrongly typed argument was logged by the event.
  }
}

} // namespace kiv::zarn
