#pragma once

// What the X11 tests of pop-up menus share: finding the pop-ups on the
// screen, and a user who works the pointer and keys on a thread and
// connection of its own while a menu's loop holds the GUI thread.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <functional>
#include <thread>
#include <vector>

namespace sperl_x11_test {

struct Box {
  int x;
  int y;
  int w;
  int h;
};

// A pop-up may go between the listing of the root's children and the look
// at one of them: that error is expected, not the end of the test program.
inline int ignore_x_error(Display *, XErrorEvent *) { return 0; }

// The mapped override-redirect windows, bottom to top: the menu's pop-ups.
inline std::vector<Box> popups(Display *dpy) {
  Window root = 0;
  Window father = 0;
  Window *kids = nullptr;
  unsigned int nbr = 0;
  std::vector<Box> result;
  if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &father, &kids, &nbr) == 0) {
    return result;
  }
  for (unsigned int i = 0; i < nbr; ++i) {
    XWindowAttributes attr;
    if (XGetWindowAttributes(dpy, kids[i], &attr) != 0 && attr.override_redirect && attr.map_state == IsViewable) {
      result.push_back({attr.x, attr.y, attr.width, attr.height});
    }
  }
  XFree(kids);
  return result;
}

// The user. Whatever goes wrong, it ends with Escape so that the menu's
// loop returns.
class User {
public:
  explicit User(std::function<bool(Display *)> script)
      : _thread([this, script] {
          Display *dpy = XOpenDisplay(nullptr);
          _ok = dpy != nullptr && script(dpy);
          if (dpy != nullptr) {
            if (!_ok) {
              XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, XK_Escape), True, CurrentTime);
              XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, XK_Escape), False, CurrentTime);
            }
            XSync(dpy, False);
            XCloseDisplay(dpy);
          }
        }) {}
  bool join() {
    _thread.join();
    return _ok;
  }

private:
  bool _ok = false;
  std::thread _thread;
};

} // namespace sperl_x11_test
