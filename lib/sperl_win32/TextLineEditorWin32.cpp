#include "sperl_win32/TextLineEditorWin32.h"

#include "sperl/MessagesUp.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>

namespace sperl {

namespace {

// The longest text the field keeps, bytes.
constexpr std::size_t MAX_TEXT_LEN = 1023;

} // namespace

TextLineEditorWin32::~TextLineEditorWin32() {
  if (_field != 0 && _dpy_ptr != nullptr) {
    XDestroyWindow(_dpy_ptr, _field);
  }
}

void TextLineEditorWin32::set_window_hwnd(Display *dpy_ptr, unsigned long window) {
  if (_field != 0 && dpy_ptr != _dpy_ptr) {
    // The connection goes away with the window; the field with it.
    _field = 0;
    run(false);
  }
  _dpy_ptr = dpy_ptr;
  _window = window;
}

int TextLineEditorWin32::do_begin(const TextInputRequest &request) {
  _finishing_flag = false;
  if (_dpy_ptr == nullptr || _window == 0) {
    return -1;
  }
  const Rect &zone = request.get_zone();
  const int screen = DefaultScreen(_dpy_ptr);
  _field = XCreateSimpleWindow(_dpy_ptr, _window, zone._left, zone._up,
                               static_cast<unsigned>(std::max(zone._right - zone._left, 1)),
                               static_cast<unsigned>(std::max(zone._down - zone._up, 1)), 0,
                               BlackPixel(_dpy_ptr, screen), WhitePixel(_dpy_ptr, screen));
  XSelectInput(_dpy_ptr, _field, KeyPressMask | ExposureMask | FocusChangeMask);
  XMapRaised(_dpy_ptr, _field);
  XSync(_dpy_ptr, False);
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(_dpy_ptr, &focus, &revert);
  if (focus != _field) {
    _focus_before = focus;
    XSetInputFocus(_dpy_ptr, _field, RevertToParent, CurrentTime);
  }
  _edit_text = get_text().substr(0, MAX_TEXT_LEN);
  _all_selected_flag = true;
  run(true);
  draw();
  XFlush(_dpy_ptr);
  return 0;
}

int TextLineEditorWin32::do_stop() {
  if (_field == 0) {
    run(false);
    return -1;
  }
  set_text(_edit_text);
  if (_focus_before > PointerRoot) {
    XSetInputFocus(_dpy_ptr, _focus_before, RevertToParent, CurrentTime);
  }
  _focus_before = 0;
  XDestroyWindow(_dpy_ptr, _field);
  XFlush(_dpy_ptr);
  _field = 0;
  _finishing_flag = false;
  run(false);
  return 0;
}

void TextLineEditorWin32::finish(bool validated_flag) {
  if (_finishing_flag) {
    return;
  }
  _finishing_flag = true;
  validate(validated_flag);
  stop();
}

bool TextLineEditorWin32::handle_event(XEvent &event) {
  if (_field == 0 || event.xany.window != _field) {
    return false;
  }
  switch (event.type) {
  case Expose:
    draw();
    break;
  case FocusOut:
    if (event.xfocus.mode == NotifyNormal) {
      _focus_before = 0;
      finish(true);
    }
    break;
  case KeyPress: {
    char buf[32];
    KeySym sym = 0;
    const int len = XLookupString(&event.xkey, buf, sizeof(buf), &sym, nullptr);
    if (sym == XK_Return || sym == XK_KP_Enter) {
      finish(true);
    } else if (sym == XK_Escape) {
      finish(false);
    } else if (sym == XK_BackSpace) {
      if (_all_selected_flag) {
        _edit_text.clear();
      } else if (!_edit_text.empty()) {
        _edit_text.pop_back();
      }
      _all_selected_flag = false;
      draw();
    } else if (len > 0) {
      if (_all_selected_flag) {
        _edit_text.clear();
        _all_selected_flag = false;
      }
      for (int i = 0; i < len && _edit_text.size() < MAX_TEXT_LEN; ++i) {
        if (static_cast<unsigned char>(buf[i]) >= 0x20 && buf[i] != 0x7F) {
          _edit_text += buf[i];
        }
      }
      draw();
    }
    break;
  }
  default:
    break;
  }
  return true;
}

void TextLineEditorWin32::draw() {
  if (_field == 0) {
    return;
  }
  XClearWindow(_dpy_ptr, _field);
  XWindowAttributes attr;
  XGetWindowAttributes(_dpy_ptr, _field, &attr);
  GC gc = XCreateGC(_dpy_ptr, _field, 0, nullptr);
  XFontStruct *font_ptr = XQueryFont(_dpy_ptr, XGContextFromGC(gc));
  const int text_len = static_cast<int>(_edit_text.size());
  int width = 0;
  int ascent = 10;
  int descent = 2;
  if (font_ptr != nullptr) {
    width = XTextWidth(font_ptr, _edit_text.data(), text_len);
    ascent = font_ptr->ascent;
    descent = font_ptr->descent;
    XFreeFontInfo(nullptr, font_ptr, 1);
  }
  XSetForeground(_dpy_ptr, gc, BlackPixel(_dpy_ptr, DefaultScreen(_dpy_ptr)));
  XDrawString(_dpy_ptr, _field, gc, (attr.width - width) / 2, (attr.height + ascent - descent) / 2,
              _edit_text.data(), text_len);
  XFreeGC(_dpy_ptr, gc);
}

} // namespace sperl
