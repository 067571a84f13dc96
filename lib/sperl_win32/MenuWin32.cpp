#include "sperl_win32/MenuWin32.h"

#include "sperl/MenuItem.h"
#include "sperl/MenuList.h"
#include "sperl/MessagesUp.h"
#include "sperl_win32/MenuText.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <poll.h>

#include <algorithm>

namespace sperl {

namespace {

constexpr int ROW_HEIGHT = 18;
constexpr int MARGIN = 20;
constexpr std::size_t MAX_ITEM_LABEL_LEN = 127;
// Nested sub-menus beyond this are not opened (a tree that holds itself).
constexpr std::size_t MAX_LEVELS = 16;
constexpr unsigned long BACK_PIXEL = 0xD4D0C8;
constexpr unsigned long HOVER_PIXEL = 0x0A246A;
constexpr unsigned long GREY_TEXT_PIXEL = 0x808080;
constexpr long POPUP_EVENTS =
    ButtonPressMask | ButtonReleaseMask | PointerMotionMask | ExposureMask | KeyPressMask;

} // namespace

MenuWin32::~MenuWin32() { close_popups_from(0); }

void MenuWin32::set_window_hwnd(Display *dpy_ptr, unsigned long window) {
  if (dpy_ptr != _dpy_ptr) {
    close_popups_from(0);
  }
  _dpy_ptr = dpy_ptr;
  _window = window;
}

void MenuWin32::set_procs(std::function<void(XEvent &)> event_proc, std::function<void()> idle_proc) {
  _event_proc = std::move(event_proc);
  _idle_proc = std::move(idle_proc);
}

int MenuWin32::do_begin(const MenuRequest &request) {
  if (_dpy_ptr == nullptr || _window == 0 || _running_flag) {
    return -1;
  }
  MenuList &list = request.use_menu_data();
  set_menu_data(list);
  const Window root = DefaultRootWindow(_dpy_ptr);
  Window root_ret = 0;
  Window child = 0;
  int root_x = 0;
  int root_y = 0;
  int win_x = 0;
  int win_y = 0;
  unsigned int mask = 0;
  XQueryPointer(_dpy_ptr, root, &root_ret, &child, &root_x, &root_y, &win_x, &win_y, &mask);
  _chosen_id = -1;
  _moved_flag = false;
  open_popup(list, root_x + request.get_pos()._x, root_y + request.get_pos()._y);
  const Window grab_win = _popup_arr.front()._win;
  if (XGrabPointer(_dpy_ptr, grab_win, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                   GrabModeAsync, None, None, CurrentTime) != GrabSuccess) {
    close_popups_from(0);
    return -1;
  }
  XGrabKeyboard(_dpy_ptr, grab_win, True, GrabModeAsync, GrabModeAsync, CurrentTime);
  XFlush(_dpy_ptr);

  _running_flag = true;
  while (_running_flag) {
    if (XPending(_dpy_ptr) == 0) {
      if (_idle_proc) {
        _idle_proc();
      }
      pollfd fd{ConnectionNumber(_dpy_ptr), POLLIN, 0};
      poll(&fd, 1, 10);
      if (XPending(_dpy_ptr) == 0) {
        continue;
      }
    }
    XEvent event;
    XNextEvent(_dpy_ptr, &event);
    // The grab reports the pointer in our other windows (the editor's) to
    // them: it is the menu's all the same.
    bool popup_flag = event.type == ButtonPress || event.type == ButtonRelease || event.type == MotionNotify;
    for (const Popup &popup : _popup_arr) {
      popup_flag = popup_flag || event.xany.window == popup._win;
    }
    if (popup_flag) {
      if (handle_popup_event(event)) {
        stop();
      }
    } else if (_event_proc) {
      _event_proc(event);
    }
  }

  // The menu is gone before the entry's action runs.
  if (_chosen_id >= 0) {
    MenuItem *item_ptr = find_item(list, _chosen_id);
    if (item_ptr != nullptr && item_ptr->use_listener() != nullptr) {
      item_ptr->use_listener()->act();
    }
  }
  return 0;
}

int MenuWin32::do_stop() {
  if (!_running_flag) {
    return -1;
  }
  _running_flag = false;
  XUngrabKeyboard(_dpy_ptr, CurrentTime);
  XUngrabPointer(_dpy_ptr, CurrentTime);
  close_popups_from(0);
  XSync(_dpy_ptr, False);
  return 0;
}

void MenuWin32::open_popup(MenuList &list, int x, int y) {
  Popup popup;
  GC gc = XCreateGC(_dpy_ptr, DefaultRootWindow(_dpy_ptr), 0, nullptr);
  XFontStruct *font_ptr = XQueryFont(_dpy_ptr, XGContextFromGC(gc));
  int width = 100;
  for (int pos = 0; pos < list.get_size(); ++pos) {
    MenuNodeInterface &node = list.use_node(pos);
    if (!node.is_visible()) {
      continue;
    }
    Row row;
    row._node_ptr = &node;
    if (auto *sub_ptr = dynamic_cast<MenuList *>(&node)) {
      row._text = sub_ptr->get_label();
      row._sub_flag = true;
      row._checked_flag = sub_ptr->is_checked();
    } else if (auto *item_ptr = dynamic_cast<MenuItem *>(&node)) {
      row._text = item_ptr->get_label().substr(0, MAX_ITEM_LABEL_LEN);
      row._enabled_flag = !item_ptr->is_disable();
      row._checked_flag = item_ptr->is_checked();
    } else {
      row._enabled_flag = false;
      row._line_flag = node.get_label().empty();
      row._text = row._line_flag ? std::string() : make_delimiter_text(node.get_label());
    }
    if (font_ptr != nullptr) {
      width = std::max(width, XTextWidth(font_ptr, row._text.data(), static_cast<int>(row._text.size())) + 2 * MARGIN);
    }
    popup._row_arr.push_back(std::move(row));
  }
  if (font_ptr != nullptr) {
    XFreeFontInfo(nullptr, font_ptr, 1);
  }
  XFreeGC(_dpy_ptr, gc);
  popup._x = x;
  popup._y = y;
  popup._w = width;
  popup._h = std::max(static_cast<int>(popup._row_arr.size()), 1) * ROW_HEIGHT;
  XSetWindowAttributes attr{};
  attr.override_redirect = True;
  attr.background_pixel = BACK_PIXEL;
  attr.event_mask = POPUP_EVENTS;
  popup._win = XCreateWindow(_dpy_ptr, DefaultRootWindow(_dpy_ptr), x, y, static_cast<unsigned>(popup._w),
                             static_cast<unsigned>(popup._h), 1, CopyFromParent, InputOutput, CopyFromParent,
                             CWOverrideRedirect | CWBackPixel | CWEventMask, &attr);
  XMapRaised(_dpy_ptr, popup._win);
  _popup_arr.push_back(std::move(popup));
}

void MenuWin32::close_popups_from(std::size_t level) {
  while (_popup_arr.size() > level) {
    if (_dpy_ptr != nullptr) {
      XDestroyWindow(_dpy_ptr, _popup_arr.back()._win);
    }
    _popup_arr.pop_back();
  }
}

bool MenuWin32::find_row(int root_x, int root_y, std::size_t &level, int &row) const {
  for (std::size_t i = _popup_arr.size(); i-- > 0;) {
    const Popup &p = _popup_arr[i];
    if (root_x >= p._x && root_x < p._x + p._w && root_y >= p._y && root_y < p._y + p._h) {
      level = i;
      row = (root_y - p._y) / ROW_HEIGHT;
      return row < static_cast<int>(p._row_arr.size());
    }
  }
  return false;
}

bool MenuWin32::handle_popup_event(XEvent &event) {
  switch (event.type) {
  case Expose:
    for (const Popup &popup : _popup_arr) {
      if (popup._win == event.xexpose.window) {
        draw(popup);
      }
    }
    return false;
  case KeyPress:
    return XLookupKeysym(&event.xkey, 0) == XK_Escape;
  case MotionNotify:
  case ButtonPress:
  case ButtonRelease: {
    const int root_x = event.type == MotionNotify ? event.xmotion.x_root : event.xbutton.x_root;
    const int root_y = event.type == MotionNotify ? event.xmotion.y_root : event.xbutton.y_root;
    std::size_t level = 0;
    int row_index = -1;
    if (!find_row(root_x, root_y, level, row_index)) {
      // A press outside every pop-up dismisses the menu.
      return event.type == ButtonPress;
    }
    Popup &popup = _popup_arr[level];
    const Row &row = popup._row_arr[static_cast<std::size_t>(row_index)];
    if (popup._hover != row_index) {
      popup._hover = row_index;
      draw(popup);
      _moved_flag = true;
    }
    if (row._sub_flag && level + 1 < MAX_LEVELS) {
      const bool open_flag = _popup_arr.size() > level + 1 &&
                             _popup_arr[level + 1]._y == popup._y + row_index * ROW_HEIGHT &&
                             _popup_arr[level + 1]._x == popup._x + popup._w;
      if (!open_flag) {
        close_popups_from(level + 1);
        open_popup(*static_cast<MenuList *>(row._node_ptr), popup._x + popup._w, popup._y + row_index * ROW_HEIGHT);
      }
      return false;
    }
    // A release right after the opening press chooses nothing until the
    // pointer has moved over the menu.
    const bool choose_flag = event.type == ButtonPress || (event.type == ButtonRelease && _moved_flag);
    if (choose_flag && row._enabled_flag && !row._line_flag) {
      if (auto *item_ptr = dynamic_cast<MenuItem *>(row._node_ptr)) {
        _chosen_id = item_ptr->get_id();
        return true;
      }
    }
    return false;
  }
  default:
    return false;
  }
}

void MenuWin32::draw(const Popup &popup) {
  GC gc = XCreateGC(_dpy_ptr, popup._win, 0, nullptr);
  XClearWindow(_dpy_ptr, popup._win);
  for (std::size_t i = 0; i < popup._row_arr.size(); ++i) {
    const Row &row = popup._row_arr[i];
    const int y = static_cast<int>(i) * ROW_HEIGHT;
    const bool hover_flag = static_cast<int>(i) == popup._hover && row._enabled_flag;
    if (hover_flag) {
      XSetForeground(_dpy_ptr, gc, HOVER_PIXEL);
      XFillRectangle(_dpy_ptr, popup._win, gc, 0, y, static_cast<unsigned>(popup._w), ROW_HEIGHT);
    }
    if (row._line_flag) {
      XSetForeground(_dpy_ptr, gc, GREY_TEXT_PIXEL);
      XDrawLine(_dpy_ptr, popup._win, gc, 2, y + ROW_HEIGHT / 2, popup._w - 3, y + ROW_HEIGHT / 2);
      continue;
    }
    const unsigned long text_pixel =
        !row._enabled_flag ? GREY_TEXT_PIXEL : (hover_flag ? WhitePixel(_dpy_ptr, DefaultScreen(_dpy_ptr)) : 0);
    XSetForeground(_dpy_ptr, gc, text_pixel);
    XDrawString(_dpy_ptr, popup._win, gc, MARGIN, y + ROW_HEIGHT - 5, row._text.data(),
                static_cast<int>(row._text.size()));
    if (row._checked_flag) {
      XDrawString(_dpy_ptr, popup._win, gc, 6, y + ROW_HEIGHT - 5, "*", 1);
    }
    if (row._sub_flag) {
      XDrawString(_dpy_ptr, popup._win, gc, popup._w - 12, y + ROW_HEIGHT - 5, ">", 1);
    }
  }
  XFreeGC(_dpy_ptr, gc);
}

} // namespace sperl
