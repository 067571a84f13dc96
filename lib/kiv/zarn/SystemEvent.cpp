#include "kiv/zarn/SystemEvent.h"

#include "kiv/zarn/View.h"

namespace kiv::zarn {

bool SystemEvent::operator==(const SystemEvent &other) const {
  return _mouse_location == other._mouse_location && _click_cnt_arr[0] == other._click_cnt_arr[0] &&
         _click_cnt_arr[1] == other._click_cnt_arr[1] && _key == other._key && _key_change == other._key_change &&
         _char_utf8 == other._char_utf8 && _wheel_delta == other._wheel_delta &&
         _layout_changed_flag == other._layout_changed_flag &&
         _mouse_exited_view_flag == other._mouse_exited_view_flag &&
         _has_drag_data_flag == other._has_drag_data_flag && _drag_data_dropped_flag == other._drag_data_dropped_flag &&
         _keyboard_focus_lost_flag == other._keyboard_focus_lost_flag;
}

void SystemEvent::reset_transient() {
  _key_change = KeyChange_NONE;
  _char_utf8.clear();
  _wheel_delta = kiv::zarw::Point::_zero;
  _layout_changed_flag = false;
  _mouse_exited_view_flag = false;
  _has_drag_data_flag = false;
  _drag_data_dropped_flag = false;
  _keyboard_focus_lost_flag = false;
}

bool SystemEventMgr::process(SystemEvent &event) {
  bool consumed_flag = false;
  while (event != _event) {
    if (event._mouse_location != _event._mouse_location) {
      const kiv::zarw::Point delta = event._mouse_location - _event._mouse_location;
      _event._mouse_location = event._mouse_location;
      _view.mouse_moved(event._mouse_location, delta);
    } else if (event._click_cnt_arr[SystemEvent::MouseButton_L] != _event._click_cnt_arr[SystemEvent::MouseButton_L]) {
      handle_button_event(event, SystemEvent::MouseButton_L);
    } else if (event._click_cnt_arr[SystemEvent::MouseButton_R] != _event._click_cnt_arr[SystemEvent::MouseButton_R]) {
      handle_button_event(event, SystemEvent::MouseButton_R);
    } else if (event._key_change != _event._key_change) {
      consumed_flag = handle_key_change(event) || consumed_flag;
    } else if (event._key != _event._key) {
      handle_key(event);
    } else if (event._char_utf8 != _event._char_utf8) {
      _event._char_utf8 = event._char_utf8;
      consumed_flag = _view.characters_typed(event._char_utf8) || consumed_flag;
    } else if (event._wheel_delta != _event._wheel_delta) {
      _event._wheel_delta = event._wheel_delta;
      _view.mouse_wheel_moved(event._wheel_delta);
    } else if (event._layout_changed_flag != _event._layout_changed_flag) {
      _event._layout_changed_flag = event._layout_changed_flag;
      _view.view_layout_changed();
    } else if (event._has_drag_data_flag != _event._has_drag_data_flag) {
      _event._has_drag_data_flag = event._has_drag_data_flag;
      _view.mouse_moved(event._mouse_location, kiv::zarw::Point::_zero);
    } else if (event._drag_data_dropped_flag != _event._drag_data_dropped_flag) {
      _event._drag_data_dropped_flag = event._drag_data_dropped_flag;
      _view.mouse_data_dropped(event._mouse_location, kiv::zarw::Point::_zero);
    } else if (event._mouse_exited_view_flag != _event._mouse_exited_view_flag) {
      _event._mouse_exited_view_flag = event._mouse_exited_view_flag;
      _view.mouse_exited_view(event._mouse_location, kiv::zarw::Point::_zero);
    } else if (event._keyboard_focus_lost_flag != _event._keyboard_focus_lost_flag) {
      _event._keyboard_focus_lost_flag = event._keyboard_focus_lost_flag;
      _view.keyboard_focus_lost();
    } else {
      break; // equal in every field compared above
    }
  }
  _event.reset_transient();
  event.reset_transient();
  return consumed_flag;
}

void SystemEventMgr::handle_button_event(SystemEvent &event, SystemEvent::MouseButton button) {
  const int count = event._click_cnt_arr[button];
  const int button_nbr = (button == SystemEvent::MouseButton_L) ? 1 : 2;
  _event._click_cnt_arr[button] = count;
  if (count != 0) {
    _view.mouse_moved(_event._mouse_location, kiv::zarw::Point::_zero);
    _view.mouse_button_pressed(button_nbr, count);
  } else {
    _view.mouse_button_released(button_nbr);
  }
}

bool SystemEventMgr::handle_key_change(SystemEvent &event) {
  _event._key = event._key;
  _event._key_change = event._key_change;
  switch (event._key_change) {
  case SystemEvent::KeyChange_PRESSED:
    return _view.key_pressed(event._key);
  case SystemEvent::KeyChange_REPEATED:
    return _view.key_repeated(event._key);
  case SystemEvent::KeyChange_RELEASED:
    return _view.key_released(event._key);
  default:
    return false;
  }
}

void SystemEventMgr::handle_key(SystemEvent &event) {
  const Key &key = event._key;
  Key &old = _event._key;
  const bool new_flag_arr[3] = {key.has_shift_modifier(), key.has_alt_modifier(), key.has_command_modifier()};
  for (int i = 0; i < 3; ++i) {
    const bool old_flag_arr[3] = {old.has_shift_modifier(), old.has_alt_modifier(), old.has_command_modifier()};
    if (old_flag_arr[i] == new_flag_arr[i]) {
      continue;
    }
    bool flag_arr[3] = {old_flag_arr[0], old_flag_arr[1], old_flag_arr[2]};
    flag_arr[i] = new_flag_arr[i];
    old = old.with_modifiers(flag_arr[0], flag_arr[1], flag_arr[2]);
    if (new_flag_arr[i]) {
      _view.key_pressed(key);
    } else {
      _view.key_released(key);
    }
  }
  if (key.get_key_code() != old.get_key_code() || key.get_key_char() != old.get_key_char()) {
    const Key previous = old;
    if (previous != Key::None) {
      _view.key_released(previous);
    }
    old = key;
    if (key != Key::None) {
      _view.key_pressed(key);
    }
  }
  // Anything else of the key (nothing today) is taken as it is.
  old = key;
}

} // namespace kiv::zarn
