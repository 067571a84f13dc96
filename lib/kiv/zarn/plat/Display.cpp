#include "kiv/zarn/plat/Display.h"

#include "kiv/task/RunLoopGuiImpl.h"
#include "kiv/zarn/plat/DisplayX11.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kiv::zarn::plat {

namespace {

std::unique_ptr<Display> &use_display_aptr() {
  static std::unique_ptr<Display> display_aptr;
  return display_aptr;
}

using Msg = kiv::task::RunLoopGuiImpl::Msg;

// Code points of valid UTF-8 text (the layer made it, so it is valid).
std::vector<std::uint32_t> code_points_of(const std::string &text) {
  std::vector<std::uint32_t> arr;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const int len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t cp = len == 1 ? lead : len == 2 ? (lead & 0x1Fu) : len == 3 ? (lead & 0x0Fu) : (lead & 0x07u);
    for (int i = 1; i < len && pos + std::size_t(i) < text.size(); ++i) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[pos + std::size_t(i)]) & 0x3Fu);
    }
    arr.push_back(cp);
    pos += std::size_t(len);
  }
  return arr;
}

} // namespace

Display &Display::use_instance() {
  std::unique_ptr<Display> &aptr = use_display_aptr();
  if (!aptr) {
    aptr = std::make_unique<DisplayX11>();
  }
  return *aptr;
}

bool Display::install(std::unique_ptr<Display> display_aptr) {
  std::unique_ptr<Display> &aptr = use_display_aptr();
  if (aptr) {
    return false;
  }
  aptr = std::move(display_aptr);
  return true;
}

Display *Display::get_installed() { return use_display_aptr().get(); }

WindowId Display::create_window(const std::string &title, int width, int height, WindowHandler *handler_ptr,
                                bool map_flag) {
  const WindowId window_id = do_create_window(title, width, height, map_flag);
  if (window_id != 0) {
    _window_map[window_id] = handler_ptr;
  }
  return window_id;
}

WindowId Display::create_child_window(WindowId parent, int width, int height, WindowHandler *handler_ptr) {
  if (!is_window(parent)) {
    return 0;
  }
  const WindowId window_id = do_create_child_window(parent, std::max(width, 1), std::max(height, 1));
  if (window_id != 0) {
    _window_map[window_id] = handler_ptr;
  }
  return window_id;
}

void Display::destroy_window(WindowId window_id) {
  if (window_id == _pointer_window_id) {
    _pointer_window_id = 0;
  }
  if (_window_map.erase(window_id) != 0) {
    do_destroy_window(window_id);
  }
}

CursorId Display::create_cursor(const CursorImage &image) {
  if (image._width <= 0 || image._height <= 0 ||
      image._argb.size() != std::size_t(image._width) * std::size_t(image._height)) {
    return 0;
  }
  return do_create_cursor(image);
}

std::vector<WindowId> Display::get_window_ids() const {
  std::vector<WindowId> id_list;
  for (const auto &[window_id, handler_ptr] : _window_map) {
    id_list.push_back(window_id);
  }
  return id_list;
}

void Display::post_key(WindowId window_id, unsigned place, KeyInput input, bool down_flag, const void *x_event_ptr,
                       std::size_t x_event_size) {
  Message msg;
  msg._window_id = window_id;
  if (input._alt_flag) {
    input._text.clear(); // Alt shortcuts type nothing
  }
  if (down_flag) {
    input._repeat_flag = !_pressed_set.insert(place).second;
    msg._code = input._alt_flag ? Msg::Msg_SYS_KEY_DOWN : Msg::Msg_KEY_DOWN;
  } else {
    _pressed_set.erase(place);
    input._repeat_flag = false;
    input._text.clear();
    msg._code = input._alt_flag ? Msg::Msg_SYS_KEY_UP : Msg::Msg_KEY_UP;
  }
  msg._key = std::move(input);
  if (x_event_ptr != nullptr) {
    std::memcpy(msg._x_event.data(), x_event_ptr, std::min(x_event_size, msg._x_event.size()));
  }
  _queue.push_back(std::move(msg));
}

bool Display::do_fetch(kiv::task::GuiMsg &msg) {
  if (_queue.empty()) {
    do_pump();
  }
  if (_queue.empty()) {
    return false;
  }
  _current = std::move(_queue.front());
  _queue.pop_front();
  msg._code = _current._code;
  msg._platform_ptr = &_current;
  return true;
}

int Display::do_dispatch(const kiv::task::GuiMsg &msg) {
  if (msg._platform_ptr != &_current) {
    return 0;
  }
  switch (_current._code) {
  case WindowMsg_MOUSE_MOVE:
  case WindowMsg_BUTTON_DOWN:
  case WindowMsg_BUTTON_UP:
  case WindowMsg_DRAG:
    // Known before the window handles it: its view sets the cursor then.
    _pointer_window_id = _current._window_id;
    break;
  case WindowMsg_MOUSE_LEAVE:
    if (_current._window_id == _pointer_window_id) {
      _pointer_window_id = 0;
    }
    break;
  default:
    break;
  }
  const auto it = _window_map.find(_current._window_id);
  const int result = (it != _window_map.end() && it->second != nullptr) ? it->second->dispatch(_current) : 0;
  _current._result = result;
  // A dispatched key-down brings the characters it types, ahead of what
  // came later; a key the accelerator consumed is never dispatched, so it
  // types nothing.
  const bool down_flag = _current._code == Msg::Msg_KEY_DOWN || _current._code == Msg::Msg_SYS_KEY_DOWN;
  if (down_flag && !_current._key._text.empty()) {
    const std::vector<std::uint32_t> cps = code_points_of(_current._key._text);
    for (auto cp = cps.rbegin(); cp != cps.rend(); ++cp) {
      Message char_msg;
      char_msg._code = Msg::Msg_CHAR;
      char_msg._window_id = _current._window_id;
      char_msg._code_point = *cp;
      char_msg._x_event = _current._x_event;
      _queue.push_front(std::move(char_msg));
    }
  }
  return result;
}

} // namespace kiv::zarn::plat
