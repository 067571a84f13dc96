#include "kiv/zarn/test/x11/X11Kit.h"

#include <X11/Xlib.h>

#include "kiv/zarn/Bitmap.h"
#include "kiv/zarn/Png.h"
#include "test_support/Wait.h"

#include <X11/Xutil.h>

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

extern char **environ;

namespace kiv::zarn::test {

XConn::XConn() { _dpy = XOpenDisplay(nullptr); }

XConn::~XConn() {
  if (_dpy != nullptr) {
    XCloseDisplay(_dpy);
  }
}

bool XConn::wait_viewable(XWindow win) {
  return kiv::test::wait_until(
      [&] {
        XWindowAttributes attr{};
        return XGetWindowAttributes(_dpy, win, &attr) != 0 && attr.map_state == IsViewable;
      },
      X11_DEADLINE_S);
}

XWindow XConn::root() const { return DefaultRootWindow(_dpy); }

bool XConn::focus(XWindow win) {
  if (!wait_viewable(win)) {
    return false;
  }
  XSetInputFocus(_dpy, win, RevertToParent, CurrentTime);
  XSync(_dpy, False);
  return kiv::test::wait_until(
      [&] {
        Window focus_win = 0;
        int revert = 0;
        XGetInputFocus(_dpy, &focus_win, &revert);
        return focus_win == win;
      },
      X11_DEADLINE_S);
}

XKeyCode XConn::keycode_of_place(const char *name_0) {
  KeyCode result = 0;
  XkbDescPtr desc_ptr = XkbGetMap(_dpy, 0, XkbUseCoreKbd);
  if (desc_ptr == nullptr) {
    return 0;
  }
  if (XkbGetNames(_dpy, XkbKeyNamesMask, desc_ptr) == Success && desc_ptr->names != nullptr) {
    for (int kc = desc_ptr->min_key_code; kc <= desc_ptr->max_key_code; ++kc) {
      if (std::strncmp(desc_ptr->names->keys[kc].name, name_0, XkbKeyNameLength) == 0) {
        result = KeyCode(kc);
        break;
      }
    }
  }
  XkbFreeKeyboard(desc_ptr, 0, True);
  return result;
}

XKeyCode XConn::map_spare_keycode(XKeySym sym) {
  int min_kc = 0;
  int max_kc = 0;
  XDisplayKeycodes(_dpy, &min_kc, &max_kc);
  int per_code = 0;
  KeySym *map_ptr = XGetKeyboardMapping(_dpy, KeyCode(min_kc), max_kc - min_kc + 1, &per_code);
  KeyCode spare = 0;
  for (int kc = max_kc; kc >= min_kc && spare == 0; --kc) {
    bool empty_flag = true;
    for (int i = 0; i < per_code; ++i) {
      if (map_ptr[(kc - min_kc) * per_code + i] != NoSymbol) {
        empty_flag = false;
      }
    }
    if (empty_flag) {
      spare = KeyCode(kc);
    }
  }
  XFree(map_ptr);
  if (spare != 0) {
    KeySym syms[2] = {sym, sym};
    XChangeKeyboardMapping(_dpy, spare, 2, syms, 1);
    XSync(_dpy, False);
  }
  return spare;
}

XKeyCode XConn::keycode_of(XKeySym sym) { return XKeysymToKeycode(_dpy, sym); }

void XConn::key(XKeyCode keycode, bool down_flag) {
  XTestFakeKeyEvent(_dpy, keycode, down_flag ? True : False, CurrentTime);
  XSync(_dpy, False);
}

void XConn::tap(XKeyCode keycode) {
  key(keycode, true);
  key(keycode, false);
}

XWindow XConn::get_clipboard_owner() {
  return XGetSelectionOwner(_dpy, XInternAtom(_dpy, "CLIPBOARD", False));
}

XWindow XConn::own_clipboard_silently() {
  const Window win = XCreateSimpleWindow(_dpy, DefaultRootWindow(_dpy), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(_dpy, XInternAtom(_dpy, "CLIPBOARD", False), win, CurrentTime);
  XSync(_dpy, False);
  return win;
}

void XConn::destroy_window(XWindow win) {
  XDestroyWindow(_dpy, win);
  XSync(_dpy, False);
}

XWindow XConn::create_child(XWindow parent) {
  const XWindow win = XCreateSimpleWindow(_dpy, parent, 10, 10, 50, 50, 0, 0, 0);
  XMapWindow(_dpy, win);
  XSync(_dpy, False);
  return win;
}

bool XConn::point_into(XWindow top_level, XWindow child, int x, int y) {
  XTestFakeMotionEvent(_dpy, DefaultScreen(_dpy), x, y, CurrentTime);
  XSync(_dpy, False);
  return kiv::test::wait_until(
      [&] {
        Window root = 0;
        Window under = 0;
        int root_x = 0;
        int root_y = 0;
        int win_x = 0;
        int win_y = 0;
        unsigned int mask = 0;
        return XQueryPointer(_dpy, top_level, &root, &under, &root_x, &root_y, &win_x, &win_y, &mask) != 0 &&
               under == child;
      },
      X11_DEADLINE_S);
}

void XConn::sync(_XDisplay *dpy) { XSync(dpy, False); }

void XConn::move_pointer(int x, int y) {
  XTestFakeMotionEvent(_dpy, DefaultScreen(_dpy), x, y, CurrentTime);
  XSync(_dpy, False);
}

void XConn::button(int button, bool down_flag) {
  XTestFakeButtonEvent(_dpy, unsigned(button), down_flag ? True : False, CurrentTime);
  XSync(_dpy, False);
}

void XConn::send_key_press(XWindow win, XKeyCode keycode) {
  XEvent event{};
  event.xkey.type = KeyPress;
  event.xkey.display = _dpy;
  event.xkey.window = win;
  event.xkey.root = DefaultRootWindow(_dpy);
  event.xkey.subwindow = None;
  event.xkey.time = CurrentTime;
  event.xkey.same_screen = True;
  event.xkey.keycode = keycode;
  XSendEvent(_dpy, win, True, KeyPressMask, &event);
  XSync(_dpy, False);
}

bool XConn::screenshot(XWindow win, Bitmap &bitmap, const std::string &name) {
  XWindowAttributes attr{};
  if (XGetWindowAttributes(_dpy, win, &attr) == 0 || attr.map_state != IsViewable) {
    return false;
  }
  XImage *image_ptr = XGetImage(_dpy, win, 0, 0, unsigned(attr.width), unsigned(attr.height), AllPlanes, ZPixmap);
  if (image_ptr == nullptr) {
    return false;
  }
  bitmap.resize(unsigned(attr.width), unsigned(attr.height));
  Bitmap swapped;
  swapped.resize(unsigned(attr.width), unsigned(attr.height));
  for (int y = 0; y < attr.height; ++y) {
    for (int x = 0; x < attr.width; ++x) {
      const unsigned long pixel = XGetPixel(image_ptr, x, y);
      const int r = int((pixel >> 16) & 0xFF);
      const int g = int((pixel >> 8) & 0xFF);
      const int b = int(pixel & 0xFF);
      bitmap(unsigned(x), unsigned(y)) = PixArgbLE(255, r, g, b);
      // The writer takes bytes in memory order as R, G, B, A.
      swapped(unsigned(x), unsigned(y)) = PixArgbLE(255, b, g, r);
    }
  }
  XDestroyImage(image_ptr);
  std::vector<std::uint8_t> png;
  if (PngWriter::write_png(png, swapped)) {
    const std::filesystem::path dir(KIV_TEST_ARTIFACTS_DIR);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::ofstream(dir / (name + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char *>(png.data()), std::streamsize(png.size()));
  }
  return true;
}

void XConn::cover_and_uncover(int x, int y, int width, int height) {
  XSetWindowAttributes attr{};
  attr.override_redirect = True;
  attr.background_pixel = BlackPixel(_dpy, DefaultScreen(_dpy));
  const Window win = XCreateWindow(_dpy, DefaultRootWindow(_dpy), x, y, unsigned(width), unsigned(height), 0,
                                   CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attr);
  XMapRaised(_dpy, win);
  XSync(_dpy, False);
  wait_viewable(win);
  XDestroyWindow(_dpy, win);
  XSync(_dpy, False);
}

bool XConn::can_grab_pointer() {
  const int result = XGrabPointer(_dpy, DefaultRootWindow(_dpy), False, ButtonPressMask, GrabModeAsync,
                                  GrabModeAsync, None, None, CurrentTime);
  if (result == GrabSuccess) {
    XUngrabPointer(_dpy, CurrentTime);
  }
  XSync(_dpy, False);
  return result == GrabSuccess;
}

namespace {

int ms_left(std::chrono::steady_clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
  return left < 0 ? 0 : int(left);
}

} // namespace

bool run_tool(const std::vector<std::string> &argv, const std::string &input, std::string *out_ptr) {
  int in_fds[2] = {-1, -1};
  int out_fds[2] = {-1, -1};
  if (::pipe2(in_fds, O_CLOEXEC) != 0 || ::pipe2(out_fds, O_CLOEXEC) != 0) {
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_fds[0], 0);
  if (out_ptr != nullptr) {
    posix_spawn_file_actions_adddup2(&actions, out_fds[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  std::vector<char *> args;
  for (const std::string &arg : argv) {
    args.push_back(const_cast<char *>(arg.c_str()));
  }
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawn_err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in_fds[0]);
  ::close(out_fds[1]);
  if (spawn_err != 0) {
    ::close(in_fds[1]);
    ::close(out_fds[0]);
    return false;
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(int(X11_DEADLINE_S * 1000));
  std::size_t written = 0;
  bool ok_flag = true;
  while (written < input.size()) {
    const ssize_t n = ::write(in_fds[1], input.data() + written, input.size() - written);
    if (n <= 0) {
      ok_flag = false;
      break;
    }
    written += std::size_t(n);
  }
  ::close(in_fds[1]);
  if (out_ptr != nullptr) {
    for (;;) {
      pollfd pfd{out_fds[0], POLLIN, 0};
      const int ms = ms_left(deadline);
      if (ms == 0 || ::poll(&pfd, 1, ms) <= 0) {
        ok_flag = false;
        break;
      }
      char buf[4096];
      const ssize_t n = ::read(out_fds[0], buf, sizeof(buf));
      if (n <= 0) {
        break;
      }
      out_ptr->append(buf, std::size_t(n));
    }
  }
  ::close(out_fds[0]);
  // The tool itself ends within the deadline, else it is killed.
  const int pid_fd = int(::syscall(SYS_pidfd_open, pid, 0));
  bool ended_flag = false;
  if (pid_fd >= 0) {
    pollfd pfd{pid_fd, POLLIN, 0};
    ended_flag = ::poll(&pfd, 1, ms_left(deadline)) > 0;
    ::close(pid_fd);
  }
  if (!ended_flag) {
    ::kill(pid, SIGKILL);
    ok_flag = false;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return ok_flag && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string XConn::atom_name(unsigned long atom) {
  char *name_0 = XGetAtomName(_dpy, atom);
  std::string name = name_0 != nullptr ? name_0 : "";
  if (name_0 != nullptr) {
    XFree(name_0);
  }
  return name;
}

std::vector<long> XConn::read_longs(XWindow win, const char *property_0) {
  std::vector<long> arr;
  Atom type = None;
  int format = 0;
  unsigned long n = 0;
  unsigned long after = 0;
  unsigned char *data_ptr = nullptr;
  if (XGetWindowProperty(_dpy, win, XInternAtom(_dpy, property_0, False), 0, 1024, False, AnyPropertyType, &type,
                         &format, &n, &after, &data_ptr) == Success &&
      format == 32 && data_ptr != nullptr) {
    const auto *v = reinterpret_cast<const long *>(data_ptr);
    arr.assign(v, v + n);
  }
  if (data_ptr != nullptr) {
    XFree(data_ptr);
  }
  return arr;
}

std::vector<std::string> XConn::read_atom_names(XWindow win, const char *property_0) {
  std::vector<std::string> name_list;
  for (long atom : read_longs(win, property_0)) {
    name_list.push_back(atom_name(static_cast<unsigned long>(atom)));
  }
  return name_list;
}

std::string XConn::read_text(XWindow win, const char *property_0) {
  std::string text;
  Atom type = None;
  int format = 0;
  unsigned long n = 0;
  unsigned long after = 0;
  unsigned char *data_ptr = nullptr;
  if (XGetWindowProperty(_dpy, win, XInternAtom(_dpy, property_0, False), 0, 4096, False, AnyPropertyType, &type,
                         &format, &n, &after, &data_ptr) == Success &&
      format == 8 && data_ptr != nullptr) {
    text.assign(reinterpret_cast<const char *>(data_ptr), n);
  }
  if (data_ptr != nullptr) {
    XFree(data_ptr);
  }
  return text;
}

int XConn::map_state(XWindow win) {
  XWindowAttributes attr{};
  if (XGetWindowAttributes(_dpy, win, &attr) == 0) {
    return -1;
  }
  return attr.map_state;
}

void XConn::send_delete_window(XWindow win) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = win;
  event.xclient.message_type = XInternAtom(_dpy, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(_dpy, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(_dpy, win, False, NoEventMask, &event);
  XSync(_dpy, False);
}

void XConn::resize(XWindow win, int width, int height) {
  XResizeWindow(_dpy, win, unsigned(width), unsigned(height));
  XSync(_dpy, False);
}

bool XConn::origin_of(XWindow win, int &x, int &y) {
  Window child = None;
  return XTranslateCoordinates(_dpy, win, DefaultRootWindow(_dpy), 0, 0, &x, &y, &child) != 0;
}

XdndSource::XdndSource(XWindow target, int root_x, int root_y, std::string uri_list)
    : _target(target), _root_x(root_x), _root_y(root_y), _uri_list(std::move(uri_list)) {
  _thread_ptr = new std::thread([this] { run(); });
}

XdndSource::~XdndSource() { join(); }

bool XdndSource::join() {
  auto *thread_ptr = static_cast<std::thread *>(_thread_ptr);
  if (thread_ptr == nullptr) {
    return _finished_flag;
  }
  thread_ptr->join();
  delete thread_ptr;
  _thread_ptr = nullptr;
  return _finished_flag;
}

void XdndSource::run() {
  ::Display *dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    return;
  }
  const Window root = DefaultRootWindow(dpy);
  const Window src = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
  const Atom selection = XInternAtom(dpy, "XdndSelection", False);
  const Atom uri_list = XInternAtom(dpy, "text/uri-list", False);
  const Atom copy = XInternAtom(dpy, "XdndActionCopy", False);
  XSetSelectionOwner(dpy, selection, src, CurrentTime);
  const auto send = [&](const char *type_0, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = _target;
    event.xclient.message_type = XInternAtom(dpy, type_0, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(src);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(dpy, _target, False, NoEventMask, &event);
    XFlush(dpy);
  };
  // Serves the list until the answer of the given type comes.
  const auto serve_until = [&](const char *answer_0) {
    const Atom answer = XInternAtom(dpy, answer_0, False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      while (XPending(dpy) > 0) {
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type == SelectionRequest) {
          XSelectionRequestEvent &req = event.xselectionrequest;
          XEvent reply{};
          reply.xselection.type = SelectionNotify;
          reply.xselection.requestor = req.requestor;
          reply.xselection.selection = req.selection;
          reply.xselection.target = req.target;
          reply.xselection.time = req.time;
          reply.xselection.property = None;
          if (req.target == uri_list) {
            XChangeProperty(dpy, req.requestor, req.property, uri_list, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(_uri_list.data()), int(_uri_list.size()));
            reply.xselection.property = req.property;
          }
          XSendEvent(dpy, req.requestor, False, NoEventMask, &reply);
          XFlush(dpy);
        } else if (event.type == ClientMessage && event.xclient.message_type == answer) {
          if (std::string(answer_0) == "XdndStatus") {
            _accepted_flag = (event.xclient.data.l[1] & 1) != 0;
            char *name_0 = event.xclient.data.l[4] != 0 ? XGetAtomName(dpy, Atom(event.xclient.data.l[4])) : nullptr;
            _status_action = name_0 != nullptr ? name_0 : "";
            if (name_0 != nullptr) {
              XFree(name_0);
            }
          } else {
            _finished_flag = (event.xclient.data.l[1] & 1) != 0;
          }
          return true;
        }
      }
      pollfd pfd{ConnectionNumber(dpy), POLLIN, 0};
      ::poll(&pfd, 1, 50);
    }
    return false;
  };
  send("XdndEnter", 5L << 24, long(uri_list), 0, 0);
  send("XdndPosition", 0, (long(_root_x) << 16) | long(_root_y), CurrentTime, long(copy));
  if (serve_until("XdndStatus")) {
    send("XdndPosition", 0, (long(_root_x + 1) << 16) | long(_root_y), CurrentTime, long(copy));
    serve_until("XdndStatus");
    send("XdndDrop", 0, CurrentTime, 0, 0);
    serve_until("XdndFinished");
  }
  XDestroyWindow(dpy, src);
  XCloseDisplay(dpy);
}

} // namespace kiv::zarn::test
