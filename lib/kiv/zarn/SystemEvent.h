#pragma once

// The raw input state of a view's platform window, and the view's reader of
// it. The window updates one SystemEvent after each message and hands it
// over; SystemEventMgr compares it with the last state it processed and
// turns every difference into one call of the view's input entry points
// (each an action), in a fixed order: the position first, so that every
// other change happens where the pointer is. Presses and releases are click
// counts, so the order frames see does not hang on the platform's message
// order. GUI thread.

#include "kiv/zarn/Key.h"
#include "kiv/zarw/geom/Point.h"

#include <cstdint>
#include <string>

namespace kiv::zarn {

class View;

class SystemEvent {
public:
  enum MouseButton : int32_t { MouseButton_L = 0, MouseButton_R = 1, MouseButton_NBR_ELT = 2 };
  enum KeyChange : int32_t { KeyChange_NONE = 0, KeyChange_PRESSED = 1, KeyChange_REPEATED = 2, KeyChange_RELEASED = 3 };

  SystemEvent() = default;
  SystemEvent(const SystemEvent &) = default;
  SystemEvent &operator=(const SystemEvent &) = default;
  virtual ~SystemEvent() = default;

  bool operator==(const SystemEvent &other) const;
  bool operator!=(const SystemEvent &other) const { return !(*this == other); }
  // Clears what one message brings: the flags, the key change, the text and
  // the wheel.
  void reset_transient();

  // Kept from one message to the next.
  kiv::zarw::Point _mouse_location;
  int _click_cnt_arr[MouseButton_NBR_ELT] = {0, 0};
  Key _key;
  // One message's.
  KeyChange _key_change = KeyChange_NONE;
  std::string _char_utf8;
  kiv::zarw::Point _wheel_delta;
  bool _layout_changed_flag = false;
  bool _mouse_exited_view_flag = false;
  bool _has_drag_data_flag = false;
  bool _drag_data_dropped_flag = false;
  bool _keyboard_focus_lost_flag = false;
};

class SystemEventMgr {
public:
  explicit SystemEventMgr(View &view) : _view(view) {}
  SystemEventMgr(const SystemEventMgr &) = delete;
  SystemEventMgr &operator=(const SystemEventMgr &) = delete;
  virtual ~SystemEventMgr() = default;

  // True when a frame consumed a key or the typed text. Both states leave
  // with their transient fields cleared.
  bool process(SystemEvent &event);
  const SystemEvent &get_event() const { return _event; }

private:
  void handle_button_event(SystemEvent &event, SystemEvent::MouseButton button);
  bool handle_key_change(SystemEvent &event);
  void handle_key(SystemEvent &event);

  View &_view;
  SystemEvent _event;
};

} // namespace kiv::zarn
