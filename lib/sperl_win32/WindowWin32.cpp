#include "sperl_win32/WindowWin32.h"

#include "sperl/MessagesDown.h"
#include "sperl/MessagesUp.h"
#include "sperl/RenderingBufferInterface.h"
#include "sperl/SPTreeNodeInterface.h"
#include "sperl/TextLineEditorInterface.h"
#include "sperl_win32/MenuWin32.h"
#include "sperl_win32/RenderingBufferWin32.h"
#include "sperl_win32/TextLineEditorWin32.h"
#include "sperl_win32/XMouse.h"
#include "sys_win32/FpuRoundModeNear.h"
#include "sys_win32/fnc.h"

#include "kiv/odbg/Log.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace sperl {

namespace {

constexpr int TILE_SIZE = 128;
constexpr double DBL_CLICK_TIME_S = 0.4;
constexpr int DBL_CLICK_DIST = 4;
constexpr double WARP_INTERVAL_S = 0.1;
constexpr double WARP_HOLD_AFTER_S = 0.25;
// The button face outside the logical size.
constexpr unsigned long FILL_PIXEL = 0xD4D0C8;

constexpr long EVENT_MASK =
    ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask | StructureNotifyMask;

// X errors of our requests (a vanished parent) must not end the host: they
// are trapped around the requests that can fail.
bool g_x_error_flag = false;

int trap_x_error(Display *, XErrorEvent *) {
  g_x_error_flag = true;
  return 0;
}

class XErrorTrap {
public:
  explicit XErrorTrap(Display *dpy_ptr) : _dpy_ptr(dpy_ptr) {
    XSync(_dpy_ptr, False);
    g_x_error_flag = false;
    _old_handler = XSetErrorHandler(trap_x_error);
  }
  ~XErrorTrap() { XSetErrorHandler(_old_handler); }
  XErrorTrap(const XErrorTrap &) = delete;
  XErrorTrap &operator=(const XErrorTrap &) = delete;

  // Waits for the server's answers; true when one of them was an error.
  bool failed() {
    XSync(_dpy_ptr, False);
    return g_x_error_flag;
  }

private:
  Display *_dpy_ptr;
  XErrorHandler _old_handler = nullptr;
};

Rect point_rect(const Coord2D &pos) { return Rect(pos._x, pos._y, pos._x, pos._y); }

} // namespace

WindowWin32::WindowWin32(const Coord2D &size, WindowDelegateInterface *delegate_ptr)
    : WindowInterface(size),
      _buffer(std::make_unique<RenderingBufferWin32>(Coord2D(TILE_SIZE, TILE_SIZE))),
      _text_editor(std::make_unique<TextLineEditorWin32>(*this)),
      _menu(std::make_unique<MenuWin32>()),
      _timer_mgr(*this),
      _delegate_ptr(delegate_ptr) {
  set_rd_buf(_buffer.get());
  set_text_line_editor(_text_editor.get());
  _menu->set_window(*this);
  // While a menu is open its loop hands the editor's events here and lets
  // the editor paint and tick.
  _menu->set_procs(
      [this](XEvent &event) {
        if (!_text_editor->handle_event(event)) {
          handle_event(event);
        }
      },
      [this] {
        if (_dirty_flag) {
          paint();
        }
        _timer_mgr.tick();
      });
  set_menu(_menu.get());
}

WindowWin32::~WindowWin32() {
  if (_window != 0) {
    do_close();
  }
}

const std::string &WindowWin32::get_class_name() {
  static const std::string name = [] {
    char buf[64];
    const auto addr = reinterpret_cast<std::uintptr_t>(&WindowWin32::get_class_name);
    std::snprintf(buf, sizeof(buf), "DranvekAudioPlugin%08X", static_cast<unsigned>(addr & 0xFFFFFFFFu));
    return std::string(buf);
  }();
  return name;
}

int WindowWin32::do_open(void *parent_ptr) {
  if (_window != 0) {
    return 0;
  }
  const auto parent = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(parent_ptr));
  if (parent == 0) {
    KIV_LOG_ERR("WindowWin32::do_open(): No parent window.");
    return -1;
  }
  Display *dpy_ptr = XOpenDisplay(nullptr);
  if (dpy_ptr == nullptr) {
    KIV_LOG_ERR("WindowWin32::do_open(): Cannot open the display.");
    return -1;
  }
  const Coord2D size = can_resize() ? get_size() : get_max_size();
  XErrorTrap trap(dpy_ptr);
  XSetWindowAttributes attr{};
  attr.background_pixmap = None;
  attr.event_mask = EVENT_MASK;
  const Window window =
      XCreateWindow(dpy_ptr, parent, 0, 0, static_cast<unsigned>(std::max(size._x, 1)),
                    static_cast<unsigned>(std::max(size._y, 1)), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWBackPixmap | CWEventMask, &attr);
  XStoreName(dpy_ptr, window, WINDOW_TITLE);
  XClassHint hint;
  std::string class_name = get_class_name();
  hint.res_name = class_name.data();
  hint.res_class = class_name.data();
  XSetClassHint(dpy_ptr, window, &hint);
  XMapWindow(dpy_ptr, window);
  if (trap.failed()) {
    KIV_LOG_ERR("WindowWin32::do_open(): Cannot create the window.");
    XCloseDisplay(dpy_ptr);
    return -1;
  }

  // The cursor of hiding captures: one blank pixel.
  char blank_bits[1] = {0};
  const Pixmap blank = XCreateBitmapFromData(dpy_ptr, window, blank_bits, 1, 1);
  XColor black{};
  _blank_cursor = XCreatePixmapCursor(dpy_ptr, blank, blank, &black, &black, 0, 0);
  XFreePixmap(dpy_ptr, blank);

  _dpy_ptr = dpy_ptr;
  _window = window;
  _parent = parent;
  _cursor_hidden_flag = false;
  _dirty_flag = false;
  _last_press_button = 0;
  _buffer->set_window(dpy_ptr, window);
  _text_editor->set_window_hwnd(dpy_ptr, window);
  _menu->set_window_hwnd(dpy_ptr, window);
  XFlush(dpy_ptr);
  return 0;
}

void WindowWin32::do_close() {
  if (_window == 0) {
    return;
  }
  XUngrabPointer(_dpy_ptr, CurrentTime);
  show_cursor();
  release_mouse();
  close_text_field();
  _buffer->set_window(nullptr, 0);
  _text_editor->set_window_hwnd(nullptr, 0);
  _menu->set_window_hwnd(nullptr, 0);
  {
    XErrorTrap trap(_dpy_ptr);
    // The host may have destroyed its window, and ours with it.
    XDestroyWindow(_dpy_ptr, _window);
    XFreeCursor(_dpy_ptr, _blank_cursor);
    trap.failed();
  }
  XCloseDisplay(_dpy_ptr);
  _dpy_ptr = nullptr;
  _window = 0;
  _blank_cursor = 0;
  _dirty_flag = false;
  _timer_mgr.clear_all_timers();
}

void WindowWin32::resize() {
  if (_window == 0) {
    return;
  }
  if (can_resize()) {
    const Coord2D size = get_size();
    XMoveResizeWindow(_dpy_ptr, _window, 0, 0, static_cast<unsigned>(std::max(size._x, 1)),
                      static_cast<unsigned>(std::max(size._y, 1)));
    add_dirty(Rect(0, 0, size._x, size._y));
  } else {
    add_dirty(Rect(0, 0, get_max_size()._x, get_max_size()._y));
  }
}

int WindowWin32::send_message(MessageInterface &msg) {
  if (dynamic_cast<MessageUp *>(&msg) == nullptr || _window == 0) {
    return -1;
  }
  sys::FpuRoundModeNear round_near;
  if (auto *inv_ptr = dynamic_cast<Invalidate *>(&msg)) {
    const Rect &zone = inv_ptr->get_zone();
    add_dirty(Rect(std::max(zone._left, 0), std::max(zone._up, 0), std::min(zone._right, get_size()._x),
                   std::min(zone._down, get_size()._y)));
    return 0;
  }
  if (auto *capture_ptr = dynamic_cast<MouseCapture *>(&msg)) {
    return capture(*capture_ptr);
  }
  if (auto *release_ptr = dynamic_cast<MouseRelease *>(&msg)) {
    return release(*release_ptr);
  }
  if (auto *direct_ptr = dynamic_cast<MouseDirectCapture *>(&msg)) {
    capture_direct_mouse(direct_ptr->get_target());
    return 0;
  }
  if (auto *direct_ptr = dynamic_cast<MouseDirectRelease *>(&msg)) {
    release_direct_mouse(direct_ptr->get_target());
    return 0;
  }
  if (auto *set_ptr = dynamic_cast<SetTimer *>(&msg)) {
    return _timer_mgr.set_timer(*set_ptr);
  }
  if (auto *clear_ptr = dynamic_cast<ClearTimer *>(&msg)) {
    return _timer_mgr.clear_timer(*clear_ptr);
  }
  if (auto *request_ptr = dynamic_cast<TextInputRequest *>(&msg)) {
    return handle_text_input_request(*request_ptr);
  }
  if (auto *stop_ptr = dynamic_cast<TextInputStop *>(&msg)) {
    return handle_text_input_stop(*stop_ptr);
  }
  if (auto *menu_ptr = dynamic_cast<MenuRequest *>(&msg)) {
    return handle_menu_request(*menu_ptr);
  }
  if (dynamic_cast<MenuStop *>(&msg) != nullptr) {
    return handle_menu_stop();
  }
  return -1;
}

void WindowWin32::idle() {
  if (_window == 0) {
    return;
  }
  sys::FpuRoundModeNear round_near;
  // Handlers may close the window while we drain.
  while (_window != 0 && XPending(_dpy_ptr) > 0) {
    XEvent event;
    XNextEvent(_dpy_ptr, &event);
    if (_delegate_ptr != nullptr && _delegate_ptr->handle_event(event)) {
      continue;
    }
    if (_text_editor->handle_event(event)) {
      continue;
    }
    handle_event(event);
  }
  if (_window == 0) {
    return;
  }
  if (_dirty_flag) {
    paint();
  }
  _timer_mgr.tick();
  if (_window != 0) {
    XFlush(_dpy_ptr);
  }
}

void WindowWin32::handle_event(XEvent &event) {
  switch (event.type) {
  case Expose:
    add_dirty(Rect(event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                   event.xexpose.y + event.xexpose.height));
    break;
  case MotionNotify: {
    _timer_mgr.tick();
    Coord2D pos(event.xmotion.x, event.xmotion.y);
    mouse_direct_move(pos);
    MessageHandlerInterface *target_ptr = choose_target(pos);
    if (target_ptr != nullptr) {
      MouseMove move(point_rect(pos), pos);
      target_ptr->send_message(move);
    }
    break;
  }
  case ButtonPress:
  case ButtonRelease: {
    const bool press_flag = event.type == ButtonPress;
    const unsigned int button = event.xbutton.button;
    Coord2D pos(event.xbutton.x, event.xbutton.y);
    const int alt_keys = x_alt_keys(event.xbutton.state);
    const float wheel = x_wheel_delta(button);
    if (wheel != 0.f) {
      if (press_flag) {
        MessageHandlerInterface *target_ptr = choose_target(pos);
        if (target_ptr != nullptr) {
          MouseWheelMove move(point_rect(pos), pos, 0.f, wheel, alt_keys);
          target_ptr->send_message(move);
        }
      }
      break;
    }
    const int bit = x_button_bit(button);
    if (bit == 0) {
      break;
    }
    close_text_field();
    int dbl_click = 0;
    if (press_flag) {
      const double now = sys::get_time_stamp();
      if (button == _last_press_button && now - _last_press_time <= DBL_CLICK_TIME_S &&
          std::abs(pos._x - _last_press_pos._x) <= DBL_CLICK_DIST &&
          std::abs(pos._y - _last_press_pos._y) <= DBL_CLICK_DIST) {
        dbl_click = bit;
        // A third press starts over.
        _last_press_button = 0;
      } else {
        _last_press_button = button;
        _last_press_time = now;
        _last_press_pos = pos;
      }
    }
    const int state = x_button_state_after(event.xbutton.state, button, press_flag);
    MessageHandlerInterface *target_ptr = choose_target(pos);
    if (target_ptr != nullptr) {
      MouseClick click(point_rect(pos), pos, state, alt_keys, dbl_click);
      target_ptr->send_message(click);
    }
    break;
  }
  case LeaveNotify:
    // Another client took the pointer from our grab.
    if (event.xcrossing.mode == NotifyUngrab && get_mouse_capturer() != nullptr) {
      show_cursor();
      release_mouse();
    }
    break;
  default:
    break;
  }
}

void WindowWin32::close_text_field() {
  // A click elsewhere confirms the text, as losing the focus does.
  TextLineEditorInterface *editor_ptr = use_text_line_editor();
  if (editor_ptr != nullptr && editor_ptr->is_running()) {
    editor_ptr->validate(true);
    editor_ptr->stop();
  }
}

void WindowWin32::add_dirty(const Rect &zone) {
  if (zone._right <= zone._left || zone._down <= zone._up) {
    return;
  }
  if (!_dirty_flag) {
    _dirty_zone = zone;
    _dirty_flag = true;
    return;
  }
  _dirty_zone = Rect(std::min(_dirty_zone._left, zone._left), std::min(_dirty_zone._up, zone._up),
                     std::max(_dirty_zone._right, zone._right), std::max(_dirty_zone._down, zone._down));
}

void WindowWin32::paint() {
  _timer_mgr.tick();
  if (_window == 0) {
    return;
  }
  _dirty_flag = false;
  const Coord2D size = get_size();
  const Coord2D max_size = get_max_size();
  const Rect zone(_dirty_zone._left, _dirty_zone._up, std::min(_dirty_zone._right, size._x),
                  std::min(_dirty_zone._down, size._y));
  if (zone._right > zone._left && zone._down > zone._up) {
    split_redraw(zone);
  }
  if (_window == 0) {
    return;
  }
  GC gc = XCreateGC(_dpy_ptr, _window, 0, nullptr);
  XSetForeground(_dpy_ptr, gc, FILL_PIXEL);
  if (max_size._y > size._y && max_size._x > 0) {
    XFillRectangle(_dpy_ptr, _window, gc, 0, size._y, static_cast<unsigned>(max_size._x),
                   static_cast<unsigned>(max_size._y - size._y));
  }
  if (max_size._x > size._x && size._y > 0) {
    XFillRectangle(_dpy_ptr, _window, gc, size._x, 0, static_cast<unsigned>(max_size._x - size._x),
                   static_cast<unsigned>(size._y));
  }
  XFreeGC(_dpy_ptr, gc);
  // Readers of the window's pixels (other connections) see the whole paint.
  XSync(_dpy_ptr, False);
}

MessageHandlerInterface *WindowWin32::choose_target(Coord2D &pos) {
  MessageHandlerInterface *capturer_ptr = get_mouse_capturer();
  if (capturer_ptr == nullptr) {
    return get_ctrl_group_root();
  }
  if (get_capture_type() == MouseCapture::TrackingType_RELATIVE) {
    const Coord2D delta(pos._x - _last_mouse_pos._x, pos._y - _last_mouse_pos._y);
    _last_mouse_pos = pos;
    const double now = sys::get_time_stamp();
    if (now - _last_warp_time >= WARP_INTERVAL_S && now - _capture_time >= WARP_HOLD_AFTER_S) {
      _last_mouse_pos = get_org_mouse_pos();
      _last_warp_time = now;
      warp_to(get_org_mouse_pos());
    }
    pos = delta;
  }
  return capturer_ptr;
}

void WindowWin32::warp_to(const Coord2D &pos) {
  XWarpPointer(_dpy_ptr, None, _window, 0, 0, 0, 0, pos._x, pos._y);
  XFlush(_dpy_ptr);
}

void WindowWin32::show_cursor() {
  // The blank cursor belongs to the grab; ending it shows the pointer.
  _cursor_hidden_flag = false;
}

int WindowWin32::capture(const MouseCapture &msg) {
  const MouseCapture::TrackingType type = msg.get_tracking_type();
  const Cursor cursor = type != MouseCapture::TrackingType_ABSOLUTE ? _blank_cursor : None;
  const int grab = XGrabPointer(_dpy_ptr, _window, False,
                                ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask,
                                GrabModeAsync, GrabModeAsync, None, cursor, CurrentTime);
  if (grab != GrabSuccess) {
    return -1;
  }
  _capture_thread = std::this_thread::get_id();
  if (type != MouseCapture::TrackingType_ABSOLUTE) {
    _cursor_hidden_flag = true;
    _capture_time = sys::get_time_stamp();
    _last_warp_time = _capture_time;
  }
  Window root = 0;
  Window child = 0;
  int root_x = 0;
  int root_y = 0;
  int win_x = 0;
  int win_y = 0;
  unsigned int mask = 0;
  if (XQueryPointer(_dpy_ptr, _window, &root, &child, &root_x, &root_y, &win_x, &win_y, &mask)) {
    _last_mouse_pos = Coord2D(win_x, win_y);
  }
  capture_mouse(msg.get_target(), type, &_last_mouse_pos);
  return 0;
}

int WindowWin32::release(const MouseRelease &msg) {
  if (std::this_thread::get_id() != _capture_thread) {
    return -1;
  }
  if (get_mouse_capturer() != nullptr && get_capture_type() == MouseCapture::TrackingType_RELATIVE &&
      sys::get_time_stamp() - _capture_time >= WARP_HOLD_AFTER_S) {
    warp_to(msg.has_new_pos() ? msg.get_new_pos() : get_org_mouse_pos());
  }
  XUngrabPointer(_dpy_ptr, CurrentTime);
  XFlush(_dpy_ptr);
  show_cursor();
  release_mouse();
  return 0;
}

} // namespace sperl
