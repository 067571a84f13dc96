#include "kiv/zarn/plat/DisplayHeadless.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace kiv::zarn::plat {

DisplayHeadless::DisplayHeadless() { _event_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

DisplayHeadless::~DisplayHeadless() {
  if (_event_fd >= 0) {
    ::close(_event_fd);
  }
}

DisplayHeadless *DisplayHeadless::use_installed() {
  if (Display::get_installed() == nullptr) {
    Display::install(std::make_unique<DisplayHeadless>());
  }
  return dynamic_cast<DisplayHeadless *>(Display::get_installed());
}

void DisplayHeadless::press(WindowId window_id, const KeyInput &input) {
  post_key(window_id, input._vk, input, true, nullptr, 0);
  wake();
}

void DisplayHeadless::release(WindowId window_id, const KeyInput &input) {
  post_key(window_id, input._vk, input, false, nullptr, 0);
  wake();
}

void DisplayHeadless::set_foreign_clipboard(std::optional<std::string> text) {
  _foreign_text = std::move(text);
  _owned_text.reset();
}

WindowId DisplayHeadless::do_create_window(const std::string &title, int width, int height, bool map_flag) {
  const WindowId window_id = _next_id++;
  WindowRecord &record = _window_record_map[window_id];
  record._title = title;
  record._state = map_flag ? WindowState_NORMAL : WindowState_WITHDRAWN;
  record._rect = ScreenRect{0, 0, width, height};
  return window_id;
}

const DisplayHeadless::WindowRecord *DisplayHeadless::get_window_record(WindowId window_id) const {
  const auto it = _window_record_map.find(window_id);
  return (it == _window_record_map.end()) ? nullptr : &it->second;
}

void DisplayHeadless::user_close(WindowId window_id) {
  Message msg;
  msg._code = WindowMsg_CLOSE;
  msg._window_id = window_id;
  post_message(msg);
  wake();
}

void DisplayHeadless::user_resize(WindowId window_id, int width, int height) {
  const auto it = _window_record_map.find(window_id);
  if (it == _window_record_map.end()) {
    return;
  }
  it->second._rect._width = width;
  it->second._rect._height = height;
  Message msg;
  msg._code = WindowMsg_SIZE;
  msg._window_id = window_id;
  msg._width = width;
  msg._height = height;
  post_message(msg);
  wake();
}

void DisplayHeadless::user_activate(WindowId window_id) {
  _focus_id = window_id;
  Message msg;
  msg._code = WindowMsg_ACTIVATE;
  msg._window_id = window_id;
  post_message(msg);
  wake();
}

void DisplayHeadless::user_focus_other_client() {
  _focus_id = 0;
  for (WindowId window_id : get_window_ids()) {
    Message msg;
    msg._code = WindowMsg_ACTIVATEAPP;
    msg._window_id = window_id;
    msg._active_flag = false;
    post_message(msg);
  }
  wake();
}

void DisplayHeadless::user_change_keyboard_mapping() {
  clear_pressed();
  Message msg;
  msg._code = WindowMsg_INPUTLANGCHANGEREQUEST;
  post_message(msg);
  wake();
}

WindowId DisplayHeadless::do_create_child_window(WindowId /*parent*/, int width, int height) {
  return do_create_window("", width, height, false);
}

void DisplayHeadless::do_show_child_window(WindowId window_id, bool show_flag) {
  _window_record_map[window_id]._state = show_flag ? WindowState_NORMAL : WindowState_WITHDRAWN;
}

namespace {

Message pointer_message(std::uint32_t code, WindowId window_id, int x, int y) {
  Message msg;
  msg._code = code;
  msg._window_id = window_id;
  msg._x = x;
  msg._y = y;
  return msg;
}

} // namespace

void DisplayHeadless::user_mouse_move(WindowId window_id, int x, int y) {
  post_message(pointer_message(WindowMsg_MOUSE_MOVE, window_id, x, y));
  wake();
}

void DisplayHeadless::user_button(WindowId window_id, int button, bool down_flag, int x, int y, bool shift_flag) {
  Message msg = pointer_message(down_flag ? WindowMsg_BUTTON_DOWN : WindowMsg_BUTTON_UP, window_id, x, y);
  msg._button = button;
  msg._shift_flag = shift_flag;
  post_message(msg);
  wake();
}

void DisplayHeadless::user_drag(WindowId window_id, int x, int y, const std::string &uri_list) {
  Message msg = pointer_message(WindowMsg_DRAG, window_id, x, y);
  msg._data = uri_list;
  post_message(msg);
  wake();
}

void DisplayHeadless::user_drop(WindowId window_id, int x, int y, const std::string &uri_list, const KeyInput &key) {
  Message msg = pointer_message(WindowMsg_DROP, window_id, x, y);
  msg._data = uri_list;
  msg._key = key;
  post_message(msg);
  wake();
}

void DisplayHeadless::user_mouse_leave(WindowId window_id) {
  post_message(pointer_message(WindowMsg_MOUSE_LEAVE, window_id, 0, 0));
  wake();
}

void DisplayHeadless::user_capture_lost(WindowId window_id) {
  _grab_id = 0;
  post_message(pointer_message(WindowMsg_CAPTURE_LOST, window_id, 0, 0));
  wake();
}

void DisplayHeadless::user_expose(WindowId window_id, int x, int y, int width, int height) {
  Message msg = pointer_message(WindowMsg_EXPOSE, window_id, x, y);
  msg._width = width;
  msg._height = height;
  post_message(msg);
  wake();
}

void DisplayHeadless::set_screens(const std::vector<ScreenRect> &screen_list, const ScreenRect &work_area) {
  _screen_list = screen_list;
  _work_area = work_area;
}

void DisplayHeadless::do_set_window_look(WindowId window_id, const WindowLook &look) {
  _window_record_map[window_id]._look = look;
}

void DisplayHeadless::do_set_window_title(WindowId window_id, const std::string &title) {
  _window_record_map[window_id]._title = title;
}

void DisplayHeadless::do_set_window_state(WindowId window_id, WindowState state) {
  _window_record_map[window_id]._state = state;
}

void DisplayHeadless::do_move_window(WindowId window_id, int x, int y) {
  ScreenRect &rect = _window_record_map[window_id]._rect;
  rect._x = x;
  rect._y = y;
}

void DisplayHeadless::do_resize_window(WindowId window_id, int width, int height) {
  // As a window system does: the new size comes back as a message.
  user_resize(window_id, width, height);
}

ScreenRect DisplayHeadless::do_get_window_rect(WindowId window_id) { return _window_record_map[window_id]._rect; }

const DisplayHeadless::CursorRecord *DisplayHeadless::get_cursor_record(CursorId cursor_id) const {
  const auto it = _cursor_record_map.find(cursor_id);
  return it == _cursor_record_map.end() ? nullptr : &it->second;
}

CursorId DisplayHeadless::get_window_cursor(WindowId window_id) const {
  const auto it = _window_cursor_map.find(window_id);
  return it == _window_cursor_map.end() ? 0 : it->second;
}

CursorId DisplayHeadless::do_create_cursor(const CursorImage &image) {
  if (_refuse_cursors_flag) {
    return 0;
  }
  CursorRecord &record = _cursor_record_map[_next_cursor_id];
  record._image = image;
  ++_nbr_cursors_made;
  return _next_cursor_id++;
}

CursorId DisplayHeadless::do_create_shape_cursor(PointerShape shape) {
  CursorRecord &record = _cursor_record_map[_next_cursor_id];
  record._shape_flag = true;
  record._shape = shape;
  return _next_cursor_id++;
}

void DisplayHeadless::do_destroy_window(WindowId window_id) {
  _window_cursor_map.erase(window_id);
  _window_record_map.erase(window_id);
  if (_focus_id == window_id) {
    _focus_id = 0;
  }
}

int DisplayHeadless::do_create_clipboard_window() {
  _clipboard_window_flag = true;
  ++_nbr_clipboard_windows_made;
  return 0;
}

void DisplayHeadless::do_set_clipboard_text(const std::string *text_ptr) {
  if (!_clipboard_window_flag) {
    return;
  }
  _foreign_text.reset();
  if (text_ptr != nullptr) {
    _owned_text = *text_ptr;
  } else {
    _owned_text.reset();
  }
}

bool DisplayHeadless::do_get_clipboard_text(std::string &text) {
  if (!_clipboard_window_flag) {
    return false;
  }
  const std::optional<std::string> &source = _owned_text ? _owned_text : _foreign_text;
  if (!source || source->size() > MAX_CLIPBOARD_SIZE) {
    return false;
  }
  text = *source;
  return true;
}

void DisplayHeadless::do_pump() {
  std::uint64_t count = 0;
  while (::read(_event_fd, &count, sizeof(count)) == static_cast<ssize_t>(sizeof(count))) {
  }
}

void DisplayHeadless::wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(_event_fd, &one, sizeof(one));
}

} // namespace kiv::zarn::plat
