#include "sperl_win32/RenderingBufferWin32.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace sperl {

RenderingBufferWin32::RenderingBufferWin32(const Coord2D &size)
    : RenderingBufferInterface(size),
      _pixels(static_cast<std::size_t>(std::max(size._x, 0)) * static_cast<std::size_t>(std::max(size._y, 0)) * 4) {}

RenderingBufferWin32::~RenderingBufferWin32() { unbind(); }

void RenderingBufferWin32::set_window(Display *dpy_ptr, unsigned long window) {
  unbind();
  if (dpy_ptr == nullptr || window == 0) {
    return;
  }
  const int screen = DefaultScreen(dpy_ptr);
  const Coord2D size = get_size();
  _image_ptr = XCreateImage(dpy_ptr, DefaultVisual(dpy_ptr, screen), static_cast<unsigned>(DefaultDepth(dpy_ptr, screen)),
                            ZPixmap, 0, reinterpret_cast<char *>(_pixels.data()), static_cast<unsigned>(size._x),
                            static_cast<unsigned>(size._y), 32, size._x * 4);
  if (_image_ptr == nullptr) {
    return;
  }
  _image_ptr->byte_order = LSBFirst;
  _gc_ptr = XCreateGC(dpy_ptr, window, 0, nullptr);
  _dpy_ptr = dpy_ptr;
  _window = window;
}

void RenderingBufferWin32::unbind() {
  if (_image_ptr != nullptr) {
    // The pixels are ours: XDestroyImage must not free them.
    _image_ptr->data = nullptr;
    XDestroyImage(_image_ptr);
    _image_ptr = nullptr;
  }
  if (_gc_ptr != nullptr && _dpy_ptr != nullptr) {
    XFreeGC(_dpy_ptr, _gc_ptr);
  }
  _gc_ptr = nullptr;
  _dpy_ptr = nullptr;
  _window = 0;
}

void RenderingBufferWin32::blit(const Coord2D &dest, const Coord2D &size) {
  if (_image_ptr == nullptr) {
    return;
  }
  const int w = std::clamp(size._x, 0, get_size()._x);
  const int h = std::clamp(size._y, 0, get_size()._y);
  if (w > 0 && h > 0) {
    XPutImage(_dpy_ptr, _window, _gc_ptr, _image_ptr, 0, 0, dest._x, dest._y, static_cast<unsigned>(w),
              static_cast<unsigned>(h));
  }
}

} // namespace sperl
