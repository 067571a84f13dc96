#include "kiv/zarn/plat/DisplayX11.h"

#include "kiv/txt/utf8/Codec8.h"

#include "kiv/odbg/Log.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace kiv::zarn::plat {

static_assert(sizeof(XEvent) <= sizeof(Message::_x_event));

namespace {

// XKB place names and the virtual-key numbers of the same places.
struct Place {
  const char *name_0;
  std::uint16_t vk;
};

const Place place_arr[] = {
    {"RTRN", 0x0D}, {"KPEN", 0x0D}, {"ESC", 0x1B},  {"TAB", 0x09},  {"SPCE", 0x20}, {"BKSP", 0x08}, {"DELE", 0x2E},
    {"INS", 0x2D},  {"KPAD", 0x6B}, {"KPSU", 0x6D}, {"KPMU", 0x6A}, {"KPDV", 0x6F}, {"KPDL", 0x6E}, {"KP0", 0x60},
    {"KP1", 0x61},  {"KP2", 0x62},  {"KP3", 0x63},  {"KP4", 0x64},  {"KP5", 0x65},  {"KP6", 0x66},  {"KP7", 0x67},
    {"KP8", 0x68},  {"KP9", 0x69},  {"PGUP", 0x21}, {"PGDN", 0x22}, {"HOME", 0x24}, {"END", 0x23},  {"LEFT", 0x25},
    {"RGHT", 0x27}, {"DOWN", 0x28}, {"UP", 0x26},   {"FK01", 0x70}, {"FK02", 0x71}, {"FK03", 0x72}, {"FK04", 0x73},
    {"FK05", 0x74}, {"FK06", 0x75}, {"FK07", 0x76}, {"FK08", 0x77}, {"FK09", 0x78}, {"FK10", 0x79}, {"FK11", 0x7A},
    {"FK12", 0x7B}, {"FK13", 0x7C}, {"FK14", 0x7D}, {"FK15", 0x7E}, {"FK16", 0x7F}, {"FK17", 0x80}, {"FK18", 0x81},
    {"FK19", 0x82}, {"FK20", 0x83}, {"AD01", 'Q'},  {"AD02", 'W'},  {"AD03", 'E'},  {"AD04", 'R'},  {"AD05", 'T'},
    {"AD06", 'Y'},  {"AD07", 'U'},  {"AD08", 'I'},  {"AD09", 'O'},  {"AD10", 'P'},  {"AD11", 0xDB}, {"AD12", 0xDD},
    {"AC01", 'A'},  {"AC02", 'S'},  {"AC03", 'D'},  {"AC04", 'F'},  {"AC05", 'G'},  {"AC06", 'H'},  {"AC07", 'J'},
    {"AC08", 'K'},  {"AC09", 'L'},  {"AC10", 0xBA}, {"AC11", 0xDE}, {"BKSL", 0xDC}, {"AC12", 0xDC}, {"AB01", 'Z'},
    {"AB02", 'X'},  {"AB03", 'C'},  {"AB04", 'V'},  {"AB05", 'B'},  {"AB06", 'N'},  {"AB07", 'M'},  {"AB08", 0xBC},
    {"AB09", 0xBE}, {"AB10", 0xBF}, {"TLDE", 0xC0}, {"AE01", '1'},  {"AE02", '2'},  {"AE03", '3'},  {"AE04", '4'},
    {"AE05", '5'},  {"AE06", '6'},  {"AE07", '7'},  {"AE08", '8'},  {"AE09", '9'},  {"AE10", '0'},  {"AE11", 0xBD},
    {"AE12", 0xBB}, {"LFSH", 0x10}, {"RTSH", 0x10}, {"LCTL", 0x11}, {"RCTL", 0x11}, {"LALT", 0x12}, {"RALT", 0x12},
};

std::uint16_t vk_of_place(const char *name_0) {
  for (const Place &place : place_arr) {
    if (std::strncmp(place.name_0, name_0, XkbKeyNameLength) == 0) {
      return place.vk;
    }
  }
  return 0;
}

int handle_x_error(::Display * /*dpy*/, XErrorEvent *error_ptr) {
  KIV_LOG_ERR("DisplayX11::handle_x_error(): X request %1% failed on resource 0x%2rm8w0X%. Returned X error code %3%.",
              int(error_ptr->request_code), static_cast<unsigned long>(error_ptr->resourceid),
              int(error_ptr->error_code));
  return 0;
}

// The connection is lost (the server ended): logged once, and the program
// goes on without windows; Xlib's calls on it fail from now on.
int handle_x_io_error(::Display * /*dpy*/) { return 0; }

void handle_x_io_exit(::Display * /*dpy*/, void *user_data_ptr) {
  bool &logged_flag = *static_cast<bool *>(user_data_ptr);
  if (!logged_flag) {
    logged_flag = true;
    KIV_LOG_ERR("DisplayX11::handle_x_io_exit(): Connection to the X server lost.");
  }
}

int ms_left(std::chrono::steady_clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
  return left < 0 ? 0 : int(left);
}

struct SelectionWait {
  Window window;
  Atom property;
  bool notify_flag;
};

Bool is_selection_event(::Display * /*dpy*/, XEvent *event_ptr, XPointer arg) {
  const auto *wait_ptr = reinterpret_cast<const SelectionWait *>(arg);
  if (wait_ptr->notify_flag) {
    return event_ptr->type == SelectionNotify && event_ptr->xselection.requestor == wait_ptr->window;
  }
  return event_ptr->type == PropertyNotify && event_ptr->xproperty.window == wait_ptr->window &&
         event_ptr->xproperty.atom == wait_ptr->property && event_ptr->xproperty.state == PropertyNewValue;
}

// Strict UTF-8 keysym text for when no input method is open: Latin-1 and
// Unicode keysyms, and the control keys that type a character.
std::string text_of_keysym(KeySym sym) {
  std::uint32_t cp = 0;
  if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF)) {
    cp = std::uint32_t(sym);
  } else if ((sym & 0xFF000000UL) == 0x01000000UL) {
    cp = std::uint32_t(sym & 0x00FFFFFFUL);
  } else if (sym == XK_BackSpace || sym == XK_Tab || sym == XK_Return || sym == XK_Escape) {
    cp = std::uint32_t(sym & 0xFF);
  } else if (sym == XK_KP_Enter) {
    cp = 0x0D;
  } else if (sym >= XK_KP_0 && sym <= XK_KP_9) {
    cp = std::uint32_t('0' + (sym - XK_KP_0));
  }
  std::string text;
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ||
      kiv::txt::utf8::Codec8::encode_char(text, long(cp)) != 0) {
    text.clear();
  }
  return text;
}

} // namespace

DisplayX11::DisplayX11() {
  errno = 0;
  _dpy = XOpenDisplay(nullptr);
  if (_dpy == nullptr) {
    // No server: the program runs without windows and clipboard.
    _open_errno = errno != 0 ? errno : ENOENT;
    return;
  }
  XSetErrorHandler(handle_x_error);
  XSetIOErrorHandler(handle_x_io_error);
  XSetIOErrorExitHandler(_dpy, handle_x_io_exit, &_io_error_logged_flag);
  Bool supported = False;
  XkbSetDetectableAutoRepeat(_dpy, True, &supported);
  _atom_clipboard = XInternAtom(_dpy, "CLIPBOARD", False);
  _atom_targets = XInternAtom(_dpy, "TARGETS", False);
  _atom_utf8 = XInternAtom(_dpy, "UTF8_STRING", False);
  _atom_incr = XInternAtom(_dpy, "INCR", False);
  _atom_property = XInternAtom(_dpy, "KIV_CLIPBOARD", False);
  _atom_wm_protocols = XInternAtom(_dpy, "WM_PROTOCOLS", False);
  _atom_wm_delete_window = XInternAtom(_dpy, "WM_DELETE_WINDOW", False);
  _xim_ptr = XOpenIM(_dpy, nullptr, nullptr, nullptr);
  load_key_places();
  // XRandR's process-wide record is made at its first use, unguarded: made
  // here, before any video thread's connection asks for its refresh rate,
  // two threads never make it at once (one would be lost).
  int event_base = 0;
  int error_base = 0;
  XRRQueryExtension(_dpy, &event_base, &error_base);
}

DisplayX11::~DisplayX11() {
  if (_dpy == nullptr) {
    return;
  }
  for (const auto &[window_id, xic_ptr] : _xic_map) {
    if (xic_ptr != nullptr) {
      XDestroyIC(xic_ptr);
    }
  }
  if (_xim_ptr != nullptr) {
    XCloseIM(_xim_ptr);
  }
  XCloseDisplay(_dpy);
}

void DisplayX11::load_key_places() {
  _vk_of_keycode.fill(0);
  XkbDescPtr desc_ptr = XkbGetMap(_dpy, 0, XkbUseCoreKbd);
  if (desc_ptr == nullptr) {
    return;
  }
  if (XkbGetNames(_dpy, XkbKeyNamesMask, desc_ptr) == Success && desc_ptr->names != nullptr &&
      desc_ptr->names->keys != nullptr) {
    for (int keycode = desc_ptr->min_key_code; keycode <= desc_ptr->max_key_code && keycode < 256; ++keycode) {
      char name[XkbKeyNameLength + 1] = {};
      std::memcpy(name, desc_ptr->names->keys[keycode].name, XkbKeyNameLength);
      _vk_of_keycode[std::size_t(keycode)] = vk_of_place(name);
    }
  }
  XkbFreeKeyboard(desc_ptr, 0, True);
}

int DisplayX11::do_get_fd() const { return _dpy != nullptr ? ConnectionNumber(_dpy) : -1; }

WindowId DisplayX11::do_create_window(const std::string &title, int width, int height, bool map_flag) {
  if (_dpy == nullptr) {
    return 0;
  }
  const int screen = DefaultScreen(_dpy);
  const Window win = XCreateSimpleWindow(_dpy, RootWindow(_dpy, screen), 0, 0, unsigned(width), unsigned(height), 0,
                                         BlackPixel(_dpy, screen), WhitePixel(_dpy, screen));
  if (win == 0) {
    KIV_LOG_ERR("DisplayX11::create_window(): Cannot create window.");
    return 0;
  }
  XSelectInput(_dpy, win, KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask);
  XStoreName(_dpy, win, title.c_str());
  XIC xic_ptr = nullptr;
  if (_xim_ptr != nullptr) {
    xic_ptr = XCreateIC(_xim_ptr, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, win,
                        XNFocusWindow, win, nullptr);
  }
  _xic_map[win] = xic_ptr;
  Atom protocol = Atom(_atom_wm_delete_window);
  XSetWMProtocols(_dpy, win, &protocol, 1);
  _size_map[win] = {width, height};
  const long xdnd_version = 5;
  XChangeProperty(_dpy, win, Atom(atom("XdndAware")), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(&xdnd_version), 1);
  if (map_flag) {
    XMapWindow(_dpy, win);
  }
  XFlush(_dpy);
  return win;
}

WindowId DisplayX11::do_create_child_window(WindowId parent, int width, int height) {
  if (_dpy == nullptr) {
    return 0;
  }
  const int screen = DefaultScreen(_dpy);
  const Window win = XCreateSimpleWindow(_dpy, Window(parent), 0, 0, unsigned(width), unsigned(height), 0,
                                         BlackPixel(_dpy, screen), WhitePixel(_dpy, screen));
  if (win == 0) {
    KIV_LOG_ERR("DisplayX11::create_child_window(): Cannot create window.");
    return 0;
  }
  XSelectInput(_dpy, win,
               KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                   LeaveWindowMask | ExposureMask | FocusChangeMask | StructureNotifyMask);
  XIC xic_ptr = nullptr;
  if (_xim_ptr != nullptr) {
    xic_ptr = XCreateIC(_xim_ptr, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, win,
                        XNFocusWindow, win, nullptr);
  }
  _xic_map[win] = xic_ptr;
  XFlush(_dpy);
  return win;
}

void DisplayX11::do_show_child_window(WindowId window_id, bool show_flag) {
  if (_dpy == nullptr) {
    return;
  }
  if (show_flag) {
    XMapWindow(_dpy, Window(window_id));
  } else {
    XUnmapWindow(_dpy, Window(window_id));
  }
  XFlush(_dpy);
}

bool DisplayX11::do_grab_pointer(WindowId window_id) {
  if (_dpy == nullptr) {
    return false;
  }
  const int result = XGrabPointer(_dpy, Window(window_id), False,
                                  ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask,
                                  GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  if (result != GrabSuccess) {
    KIV_LOG_ERR("DisplayX11::grab_pointer(): The pointer grab was refused (%1%).", result);
    return false;
  }
  _grab_id = window_id;
  return true;
}

void DisplayX11::do_ungrab_pointer() {
  _grab_id = 0;
  if (_dpy != nullptr) {
    XUngrabPointer(_dpy, CurrentTime);
    XFlush(_dpy);
  }
}

void DisplayX11::grab_lost() {
  if (_grab_id == 0) {
    return;
  }
  Message msg;
  msg._code = WindowMsg_CAPTURE_LOST;
  msg._window_id = _grab_id;
  _grab_id = 0;
  post_message(msg);
}

void DisplayX11::handle_pointer(void *x_event_ptr) {
  XEvent &event = *static_cast<XEvent *>(x_event_ptr);
  Message msg;
  switch (event.type) {
  case MotionNotify:
    msg._code = WindowMsg_MOUSE_MOVE;
    msg._window_id = event.xmotion.window;
    msg._x = event.xmotion.x;
    msg._y = event.xmotion.y;
    break;
  case ButtonPress:
  case ButtonRelease:
    msg._code = (event.type == ButtonPress) ? WindowMsg_BUTTON_DOWN : WindowMsg_BUTTON_UP;
    msg._window_id = event.xbutton.window;
    msg._x = event.xbutton.x;
    msg._y = event.xbutton.y;
    msg._button = int(event.xbutton.button);
    msg._shift_flag = (event.xbutton.state & ShiftMask) != 0;
    break;
  case LeaveNotify:
    if (event.xcrossing.mode == NotifyUngrab) {
      grab_lost();
      return;
    }
    if (event.xcrossing.mode != NotifyNormal) {
      return;
    }
    msg._code = WindowMsg_MOUSE_LEAVE;
    msg._window_id = event.xcrossing.window;
    break;
  case Expose:
    msg._code = WindowMsg_EXPOSE;
    msg._window_id = event.xexpose.window;
    msg._x = event.xexpose.x;
    msg._y = event.xexpose.y;
    msg._width = event.xexpose.width;
    msg._height = event.xexpose.height;
    break;
  default:
    return;
  }
  if (is_window(msg._window_id)) {
    post_message(msg);
  }
}

void DisplayX11::send_xdnd(WindowId to, unsigned long type, long l1, long l2, long l3, long l4) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = Window(to);
  event.xclient.message_type = Atom(type);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(_dnd_target);
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(_dpy, Window(to), False, NoEventMask, &event);
  XFlush(_dpy);
}

namespace {

struct NotifyWait {
  Window requestor;
};

Bool is_notify_for(::Display * /*dpy*/, XEvent *event_ptr, XPointer arg) {
  const auto *wait_ptr = reinterpret_cast<const NotifyWait *>(arg);
  return event_ptr->type == SelectionNotify && event_ptr->xselection.requestor == wait_ptr->requestor;
}

} // namespace

bool DisplayX11::fetch_drop_list(WindowId requestor, unsigned long time, std::string &text) {
  const Atom property = Atom(atom("KIV_XDND"));
  XDeleteProperty(_dpy, Window(requestor), property);
  XConvertSelection(_dpy, Atom(atom("XdndSelection")), Atom(atom("text/uri-list")), property, Window(requestor),
                    Time(time));
  XFlush(_dpy);
  NotifyWait wait{Window(requestor)};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(DROP_LIST_DEADLINE_MS);
  XEvent event;
  for (;;) {
    if (XCheckIfEvent(_dpy, &event, is_notify_for, reinterpret_cast<XPointer>(&wait))) {
      break;
    }
    const int ms = ms_left(deadline);
    if (ms == 0) {
      KIV_LOG_ERR("DisplayX11::fetch_drop_list(): The drag source gave no list in time.");
      return false;
    }
    pollfd pfd{ConnectionNumber(_dpy), POLLIN, 0};
    ::poll(&pfd, 1, ms);
  }
  if (event.xselection.property == None) {
    return false;
  }
  Atom type = None;
  int format = 0;
  unsigned long n = 0;
  unsigned long after = 0;
  unsigned char *data_ptr = nullptr;
  // Longs of 4 bytes: at most the limit, and one byte more tells it is longer.
  const long length = long(MAX_DROP_LIST_SIZE / 4 + 1);
  const bool read_flag = XGetWindowProperty(_dpy, Window(requestor), property, 0, length, True, AnyPropertyType,
                                            &type, &format, &n, &after, &data_ptr) == Success;
  bool ok_flag = read_flag && format == 8 && type != Atom(_atom_incr) && after == 0 && n <= MAX_DROP_LIST_SIZE;
  if (ok_flag && data_ptr != nullptr) {
    text.assign(reinterpret_cast<const char *>(data_ptr), n);
  }
  if (data_ptr != nullptr) {
    XFree(data_ptr);
  }
  if (!ok_flag) {
    KIV_LOG_ERR("DisplayX11::fetch_drop_list(): The drag source's list is not a URI list of at most 1 MiB.");
  }
  return ok_flag;
}

WindowId DisplayX11::window_at(WindowId top_level, int root_x, int root_y, int &x, int &y) {
  Window child = None;
  int tx = 0;
  int ty = 0;
  XTranslateCoordinates(_dpy, DefaultRootWindow(_dpy), Window(top_level), root_x, root_y, &tx, &ty, &child);
  if (child != None && is_window(child)) {
    Window dummy = None;
    XTranslateCoordinates(_dpy, DefaultRootWindow(_dpy), child, root_x, root_y, &x, &y, &dummy);
    return child;
  }
  x = tx;
  y = ty;
  return top_level;
}

void DisplayX11::handle_xdnd(void *x_event_ptr) {
  const XClientMessageEvent &cm = static_cast<XEvent *>(x_event_ptr)->xclient;
  const Atom type = Atom(cm.message_type);
  const WindowId source = WindowId(cm.data.l[0]);
  if (type == Atom(atom("XdndEnter"))) {
    _dnd_source = source;
    _dnd_target = cm.window;
    _dnd_fetched_flag = false;
    _dnd_list.clear();
    const Atom uri_list = Atom(atom("text/uri-list"));
    _dnd_uri_flag = false;
    if ((cm.data.l[1] & 1) != 0) {
      // More than three types: the source lists them.
      Atom list_type = None;
      int format = 0;
      unsigned long n = 0;
      unsigned long after = 0;
      unsigned char *data_ptr = nullptr;
      if (XGetWindowProperty(_dpy, Window(source), Atom(atom("XdndTypeList")), 0, 256, False, XA_ATOM, &list_type,
                             &format, &n, &after, &data_ptr) == Success &&
          format == 32 && data_ptr != nullptr) {
        const auto *atoms = reinterpret_cast<const long *>(data_ptr);
        for (unsigned long i = 0; i < n; ++i) {
          _dnd_uri_flag = _dnd_uri_flag || Atom(atoms[i]) == uri_list;
        }
      }
      if (data_ptr != nullptr) {
        XFree(data_ptr);
      }
    } else {
      for (int i = 2; i <= 4; ++i) {
        _dnd_uri_flag = _dnd_uri_flag || Atom(cm.data.l[i]) == uri_list;
      }
    }
    return;
  }
  if (source != _dnd_source || cm.window != _dnd_target) {
    KIV_LOG_ERR("DisplayX11::handle_xdnd(): A drag message from an unknown source is skipped.");
    return;
  }
  if (type == Atom(atom("XdndPosition"))) {
    _dnd_root_x = int((cm.data.l[2] >> 16) & 0xFFFF);
    _dnd_root_y = int(cm.data.l[2] & 0xFFFF);
    if (_dnd_uri_flag && !_dnd_fetched_flag) {
      _dnd_fetched_flag = true;
      if (!fetch_drop_list(_dnd_target, static_cast<unsigned long>(cm.data.l[3]), _dnd_list)) {
        _dnd_uri_flag = false;
      }
    }
    send_xdnd(source, atom("XdndStatus"), _dnd_uri_flag ? 1 : 0, 0, 0,
              _dnd_uri_flag ? long(atom("XdndActionCopy")) : 0);
    if (_dnd_uri_flag) {
      Message msg;
      msg._code = WindowMsg_DRAG;
      msg._window_id = window_at(_dnd_target, _dnd_root_x, _dnd_root_y, msg._x, msg._y);
      msg._data = _dnd_list;
      post_message(msg);
    }
    return;
  }
  if (type == Atom(atom("XdndLeave"))) {
    _dnd_source = 0;
    _dnd_list.clear();
    return;
  }
  if (type == Atom(atom("XdndDrop"))) {
    std::string list;
    const bool ok_flag = _dnd_uri_flag && fetch_drop_list(_dnd_target, static_cast<unsigned long>(cm.data.l[2]), list);
    send_xdnd(source, atom("XdndFinished"), ok_flag ? 1 : 0, ok_flag ? long(atom("XdndActionCopy")) : 0, 0, 0);
    if (ok_flag) {
      Message msg;
      msg._code = WindowMsg_DROP;
      msg._window_id = window_at(_dnd_target, _dnd_root_x, _dnd_root_y, msg._x, msg._y);
      msg._data = list;
      Window root = None;
      Window child = None;
      int rx = 0;
      int ry = 0;
      int wx = 0;
      int wy = 0;
      unsigned int mask = 0;
      XQueryPointer(_dpy, DefaultRootWindow(_dpy), &root, &child, &rx, &ry, &wx, &wy, &mask);
      msg._key._shift_flag = (mask & ShiftMask) != 0;
      msg._key._alt_flag = (mask & Mod1Mask) != 0;
      msg._key._command_flag = (mask & ControlMask) != 0;
      post_message(msg);
    }
    _dnd_source = 0;
    _dnd_list.clear();
  }
}

unsigned long DisplayX11::atom(const char *name_0) const { return XInternAtom(_dpy, name_0, False); }

bool DisplayX11::has_window_manager() const {
  const std::string name = "WM_S" + std::to_string(DefaultScreen(_dpy));
  return XGetSelectionOwner(_dpy, Atom(atom(name.c_str()))) != None;
}

void DisplayX11::write_wm_state(WindowId window_id, WindowState state) {
  const Atom wm_state = Atom(atom("WM_STATE"));
  const long data[2] = {long(state), long(None)};
  XChangeProperty(_dpy, Window(window_id), wm_state, wm_state, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(data), 2);
}

void DisplayX11::do_set_window_look(WindowId window_id, const WindowLook &look) {
  if (_dpy == nullptr) {
    return;
  }
  const Window win = Window(window_id);
  const char *type_name_0 = look._type == WindowLook::Type_UTILITY  ? "_NET_WM_WINDOW_TYPE_UTILITY"
                            : look._type == WindowLook::Type_DIALOG ? "_NET_WM_WINDOW_TYPE_DIALOG"
                                                                    : "_NET_WM_WINDOW_TYPE_NORMAL";
  const Atom type_atom = Atom(atom(type_name_0));
  XChangeProperty(_dpy, win, Atom(atom("_NET_WM_WINDOW_TYPE")), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(&type_atom), 1);
  const Atom net_wm_state = Atom(atom("_NET_WM_STATE"));
  if (look._above_flag) {
    const Atom above = Atom(atom("_NET_WM_STATE_ABOVE"));
    XChangeProperty(_dpy, win, net_wm_state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&above), 1);
  } else {
    XDeleteProperty(_dpy, win, net_wm_state);
  }
  if (look._transient_for != 0) {
    XSetTransientForHint(_dpy, win, Window(look._transient_for));
  } else {
    XDeleteProperty(_dpy, win, XA_WM_TRANSIENT_FOR);
  }
  // Motif hints: flags (functions 1, decorations 2), functions, decorations,
  // input mode, status. Functions: resize 2, move 4, minimise 8, maximise
  // 16, close 32; decorations: border 2, resize handle 4, title 8, menu 16,
  // minimise 32, maximise 64.
  long functions = 4 | 32;
  long decorations = 0;
  if (look._decorated_flag) {
    decorations = 2 | 8 | 16;
  }
  if (look._sizing_flag) {
    functions |= 2;
    decorations |= look._decorated_flag ? 4 : 0;
  }
  if (look._minimize_flag) {
    functions |= 8;
    decorations |= look._decorated_flag ? 32 : 0;
  }
  if (look._maximize_flag) {
    functions |= 16;
    decorations |= look._decorated_flag ? 64 : 0;
  }
  const long motif[5] = {1 | 2, functions, decorations, 0, 0};
  XSizeHints *hints_ptr = XAllocSizeHints();
  if (hints_ptr != nullptr) {
    if (look._min_width > 0 || look._min_height > 0) {
      hints_ptr->flags |= PMinSize;
      hints_ptr->min_width = look._min_width;
      hints_ptr->min_height = look._min_height;
    }
    if (look._max_width > 0 && look._max_height > 0) {
      hints_ptr->flags |= PMaxSize;
      hints_ptr->max_width = look._max_width;
      hints_ptr->max_height = look._max_height;
    }
    XSetWMNormalHints(_dpy, win, hints_ptr);
    XFree(hints_ptr);
  }
  const Atom motif_atom = Atom(atom("_MOTIF_WM_HINTS"));
  XChangeProperty(_dpy, win, motif_atom, motif_atom, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(motif), 5);
  XFlush(_dpy);
}

void DisplayX11::do_set_window_title(WindowId window_id, const std::string &title) {
  if (_dpy == nullptr) {
    return;
  }
  const auto *data = reinterpret_cast<const unsigned char *>(title.data());
  const int len = static_cast<int>(title.size());
  XChangeProperty(_dpy, Window(window_id), Atom(atom("_NET_WM_NAME")), Atom(_atom_utf8), 8, PropModeReplace, data,
                  len);
  XChangeProperty(_dpy, Window(window_id), XA_WM_NAME, Atom(_atom_utf8), 8, PropModeReplace, data, len);
  XFlush(_dpy);
}

void DisplayX11::do_set_window_state(WindowId window_id, WindowState state) {
  if (_dpy == nullptr) {
    return;
  }
  const Window win = Window(window_id);
  const int screen = DefaultScreen(_dpy);
  // Without a manager nobody else keeps WM_STATE.
  const bool manager_flag = has_window_manager();
  switch (state) {
  case WindowState_NORMAL:
    XMapRaised(_dpy, win);
    break;
  case WindowState_ICONIC:
    XIconifyWindow(_dpy, win, screen);
    if (!manager_flag) {
      XUnmapWindow(_dpy, win);
    }
    break;
  case WindowState_WITHDRAWN:
    XWithdrawWindow(_dpy, win, screen);
    break;
  }
  if (!manager_flag) {
    write_wm_state(window_id, state);
  }
  XFlush(_dpy);
}

void DisplayX11::do_move_window(WindowId window_id, int x, int y) {
  if (_dpy != nullptr) {
    XMoveWindow(_dpy, Window(window_id), x, y);
    XFlush(_dpy);
  }
}

void DisplayX11::do_resize_window(WindowId window_id, int width, int height) {
  if (_dpy != nullptr) {
    XResizeWindow(_dpy, Window(window_id), unsigned(width), unsigned(height));
    XFlush(_dpy);
  }
}

ScreenRect DisplayX11::do_get_window_rect(WindowId window_id) {
  ScreenRect rect;
  if (_dpy == nullptr) {
    return rect;
  }
  XWindowAttributes attr;
  if (XGetWindowAttributes(_dpy, Window(window_id), &attr) == 0) {
    return rect;
  }
  Window child = None;
  XTranslateCoordinates(_dpy, Window(window_id), attr.root, 0, 0, &rect._x, &rect._y, &child);
  rect._width = attr.width;
  rect._height = attr.height;
  return rect;
}

std::vector<ScreenRect> DisplayX11::do_get_screens() {
  std::vector<ScreenRect> screen_list;
  if (_dpy == nullptr) {
    return screen_list;
  }
  const int screen = DefaultScreen(_dpy);
  int event_base = 0;
  int error_base = 0;
  if (XRRQueryExtension(_dpy, &event_base, &error_base)) {
    int n = 0;
    XRRMonitorInfo *info_ptr = XRRGetMonitors(_dpy, RootWindow(_dpy, screen), True, &n);
    for (int i = 0; info_ptr != nullptr && i < n; ++i) {
      screen_list.push_back(ScreenRect{info_ptr[i].x, info_ptr[i].y, info_ptr[i].width, info_ptr[i].height});
    }
    if (info_ptr != nullptr) {
      XRRFreeMonitors(info_ptr);
    }
  }
  if (screen_list.empty()) {
    screen_list.push_back(ScreenRect{0, 0, DisplayWidth(_dpy, screen), DisplayHeight(_dpy, screen)});
  }
  return screen_list;
}

ScreenRect DisplayX11::do_get_work_area() {
  if (_dpy == nullptr) {
    return ScreenRect();
  }
  const int screen = DefaultScreen(_dpy);
  ScreenRect area{0, 0, DisplayWidth(_dpy, screen), DisplayHeight(_dpy, screen)};
  Atom type = None;
  int format = 0;
  unsigned long n = 0;
  unsigned long after = 0;
  unsigned char *data_ptr = nullptr;
  if (XGetWindowProperty(_dpy, RootWindow(_dpy, screen), Atom(atom("_NET_WORKAREA")), 0, 4, False, XA_CARDINAL,
                         &type, &format, &n, &after, &data_ptr) == Success &&
      type == XA_CARDINAL && format == 32 && n >= 4 && data_ptr != nullptr) {
    const auto *v = reinterpret_cast<const long *>(data_ptr);
    if (v[2] > 0 && v[3] > 0) {
      area = ScreenRect{int(v[0]), int(v[1]), int(v[2]), int(v[3])};
    }
  }
  if (data_ptr != nullptr) {
    XFree(data_ptr);
  }
  return area;
}

void DisplayX11::handle_configure(void *x_event_ptr) {
  const XConfigureEvent &configure = static_cast<XEvent *>(x_event_ptr)->xconfigure;
  const auto it = _size_map.find(configure.window);
  if (it == _size_map.end() || (it->second.first == configure.width && it->second.second == configure.height)) {
    return;
  }
  it->second = {configure.width, configure.height};
  Message msg;
  msg._code = WindowMsg_SIZE;
  msg._window_id = configure.window;
  msg._width = configure.width;
  msg._height = configure.height;
  post_message(msg);
}

void DisplayX11::handle_focus_out(void *x_event_ptr) {
  const XFocusChangeEvent &focus = static_cast<XEvent *>(x_event_ptr)->xfocus;
  clear_pressed();
  if (focus.mode == NotifyGrab || focus.mode == NotifyUngrab || !is_window(focus.window)) {
    return;
  }
  Window focus_win = None;
  int revert = 0;
  XGetInputFocus(_dpy, &focus_win, &revert);
  bool sink_flag = false;
  for (const auto &entry : _focus_sink_map) {
    sink_flag = sink_flag || entry.second == focus_win;
  }
  if (is_window(focus_win) || sink_flag || !_active_flag) {
    return; // it moved to another of our windows, or we had it not
  }
  _active_flag = false;
  for (WindowId window_id : get_window_ids()) {
    Message msg;
    msg._code = WindowMsg_ACTIVATEAPP;
    msg._window_id = window_id;
    msg._active_flag = false;
    post_message(msg);
  }
}

CursorId DisplayX11::do_create_cursor(const CursorImage &image) {
  if (_dpy == nullptr) {
    return 0;
  }
  XcursorImage *x_image_ptr = XcursorImageCreate(image._width, image._height);
  if (x_image_ptr == nullptr) {
    return 0;
  }
  x_image_ptr->xhot = XcursorDim(image._hot_x);
  x_image_ptr->yhot = XcursorDim(image._hot_y);
  std::memcpy(x_image_ptr->pixels, image._argb.data(), image._argb.size() * sizeof(XcursorPixel));
  const Cursor cursor = XcursorImageLoadCursor(_dpy, x_image_ptr);
  XcursorImageDestroy(x_image_ptr);
  return CursorId(cursor);
}

CursorId DisplayX11::do_create_shape_cursor(PointerShape shape) {
  if (_dpy == nullptr) {
    return 0;
  }
  return CursorId(XCreateFontCursor(_dpy, shape == PointerShape_IBEAM ? XC_xterm : XC_left_ptr));
}

void DisplayX11::do_free_cursor(CursorId cursor_id) {
  if (_dpy != nullptr) {
    XFreeCursor(_dpy, Cursor(cursor_id));
  }
}

void DisplayX11::do_define_cursor(WindowId window_id, CursorId cursor_id) {
  if (_dpy != nullptr) {
    XDefineCursor(_dpy, Window(window_id), Cursor(cursor_id));
    XFlush(_dpy);
  }
}

void DisplayX11::do_hide_pointer() {
  if (_dpy != nullptr) {
    XFixesHideCursor(_dpy, DefaultRootWindow(_dpy));
    XFlush(_dpy);
  }
}

void DisplayX11::do_show_pointer() {
  if (_dpy != nullptr) {
    XFixesShowCursor(_dpy, DefaultRootWindow(_dpy));
    XFlush(_dpy);
  }
}

void DisplayX11::do_warp_pointer(int x, int y) {
  if (_dpy != nullptr) {
    XWarpPointer(_dpy, None, DefaultRootWindow(_dpy), 0, 0, 0, 0, x, y);
    XFlush(_dpy);
  }
}

void DisplayX11::do_destroy_window(WindowId window_id) {
  const auto it = _xic_map.find(window_id);
  if (it != _xic_map.end()) {
    if (it->second != nullptr) {
      XDestroyIC(it->second);
    }
    _xic_map.erase(it);
  }
  _size_map.erase(window_id);
  // Destroyed with its top-level window.
  _focus_sink_map.erase(window_id);
  if (_dpy != nullptr) {
    XDestroyWindow(_dpy, Window(window_id));
    XFlush(_dpy);
  }
}

void DisplayX11::do_focus_window(WindowId window_id) {
  if (_dpy != nullptr) {
    XSetInputFocus(_dpy, Window(window_id), RevertToParent, CurrentTime);
    XFlush(_dpy);
  }
}

WindowId DisplayX11::do_get_focus_window() {
  if (_dpy == nullptr) {
    return 0;
  }
  Window focus_win = None;
  int revert = 0;
  XGetInputFocus(_dpy, &focus_win, &revert);
  for (const auto &[top_level, sink] : _focus_sink_map) {
    if (sink == focus_win) {
      return top_level;
    }
  }
  return is_window(focus_win) ? WindowId(focus_win) : 0;
}

void DisplayX11::do_release_focus(WindowId top_level) {
  if (_dpy == nullptr) {
    return;
  }
  unsigned long &sink = _focus_sink_map[top_level];
  if (sink == 0) {
    XSetWindowAttributes attributes{};
    sink = XCreateWindow(_dpy, Window(top_level), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, &attributes);
    XMapWindow(_dpy, sink);
  }
  XSetInputFocus(_dpy, sink, RevertToParent, CurrentTime);
  XFlush(_dpy);
}

int DisplayX11::do_create_clipboard_window() {
  if (_dpy == nullptr) {
    return _open_errno;
  }
  if (_clip_win != 0) {
    return 0;
  }
  _clip_win = XCreateSimpleWindow(_dpy, DefaultRootWindow(_dpy), 0, 0, 1, 1, 0, 0, 0);
  if (_clip_win == 0) {
    return EIO;
  }
  XSelectInput(_dpy, _clip_win, PropertyChangeMask);
  XFlush(_dpy);
  return 0;
}

void DisplayX11::do_destroy_clipboard_window() {
  if (_dpy != nullptr && _clip_win != 0) {
    XDestroyWindow(_dpy, _clip_win);
    XFlush(_dpy);
  }
  _clip_win = 0;
  _owned_text.reset();
}

void DisplayX11::do_set_clipboard_text(const std::string *text_ptr) {
  if (_dpy == nullptr || _clip_win == 0) {
    return;
  }
  if (text_ptr != nullptr) {
    _owned_text = *text_ptr;
    XSetSelectionOwner(_dpy, _atom_clipboard, _clip_win, CurrentTime);
  } else {
    _owned_text.reset();
    XSetSelectionOwner(_dpy, _atom_clipboard, 0, CurrentTime);
  }
  XFlush(_dpy);
}

bool DisplayX11::do_get_clipboard_text(std::string &text) {
  if (_dpy == nullptr || _clip_win == 0) {
    return false;
  }
  const Window owner = XGetSelectionOwner(_dpy, _atom_clipboard);
  if (owner == 0) {
    return false;
  }
  if (owner == _clip_win) {
    if (!_owned_text) {
      return false;
    }
    text = *_owned_text;
    return true;
  }
  XDeleteProperty(_dpy, _clip_win, _atom_property);
  // Notices of earlier transfers would pass for pieces of this one.
  XEvent stale;
  SelectionWait stale_wait{_clip_win, _atom_property, false};
  while (XCheckIfEvent(_dpy, &stale, is_selection_event, reinterpret_cast<XPointer>(&stale_wait))) {
  }
  XConvertSelection(_dpy, _atom_clipboard, _atom_utf8, _atom_property, _clip_win, CurrentTime);
  XFlush(_dpy);
  XEvent event;
  if (!wait_selection_event(&event, true) || event.xselection.property == 0) {
    return false;
  }
  return read_property(text);
}

bool DisplayX11::wait_selection_event(void *x_event_ptr, bool notify_flag) {
  SelectionWait wait{_clip_win, _atom_property, notify_flag};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(CLIPBOARD_SILENCE_MS);
  for (;;) {
    auto *event_ptr = static_cast<XEvent *>(x_event_ptr);
    if (XCheckIfEvent(_dpy, event_ptr, is_selection_event, reinterpret_cast<XPointer>(&wait))) {
      return true;
    }
    const int ms = ms_left(deadline);
    if (ms == 0) {
      return false;
    }
    pollfd pfd{ConnectionNumber(_dpy), POLLIN, 0};
    ::poll(&pfd, 1, ms);
  }
}

bool DisplayX11::read_property(std::string &text) {
  Atom type = 0;
  int format = 0;
  unsigned long nbr_items = 0;
  unsigned long bytes_after = 0;
  unsigned char *data_ptr = nullptr;
  if (XGetWindowProperty(_dpy, _clip_win, _atom_property, 0, 0, False, AnyPropertyType, &type, &format, &nbr_items,
                         &bytes_after, &data_ptr) != Success) {
    return false;
  }
  if (data_ptr != nullptr) {
    XFree(data_ptr);
    data_ptr = nullptr;
  }
  if (type == _atom_incr) {
    // The owner's size hint, when it gives one, is a first check.
    long *hint_ptr = nullptr;
    unsigned char *hint_data_ptr = nullptr;
    bool too_long_flag = false;
    if (XGetWindowProperty(_dpy, _clip_win, _atom_property, 0, 1, False, _atom_incr, &type, &format, &nbr_items,
                           &bytes_after, &hint_data_ptr) == Success &&
        hint_data_ptr != nullptr) {
      hint_ptr = reinterpret_cast<long *>(hint_data_ptr);
      too_long_flag = format == 32 && nbr_items == 1 && static_cast<unsigned long>(*hint_ptr) > MAX_CLIPBOARD_SIZE;
      XFree(hint_data_ptr);
    }
    if (too_long_flag) {
      XDeleteProperty(_dpy, _clip_win, _atom_property);
      XFlush(_dpy);
      return false;
    }
    return read_incr(text);
  }
  if (type != _atom_utf8 || format != 8 || bytes_after > MAX_CLIPBOARD_SIZE) {
    XDeleteProperty(_dpy, _clip_win, _atom_property);
    XFlush(_dpy);
    return false;
  }
  if (XGetWindowProperty(_dpy, _clip_win, _atom_property, 0, long((bytes_after + 3) / 4), True, _atom_utf8, &type,
                         &format, &nbr_items, &bytes_after, &data_ptr) != Success) {
    return false;
  }
  text.assign(reinterpret_cast<const char *>(data_ptr), nbr_items);
  XFree(data_ptr);
  return true;
}

bool DisplayX11::read_incr(std::string &text) {
  // Deleting the INCR property asks the owner for the first piece.
  XDeleteProperty(_dpy, _clip_win, _atom_property);
  XFlush(_dpy);
  std::string whole;
  for (;;) {
    XEvent event;
    if (!wait_selection_event(&event, false)) {
      return false;
    }
    Atom type = 0;
    int format = 0;
    unsigned long nbr_items = 0;
    unsigned long bytes_after = 0;
    unsigned char *data_ptr = nullptr;
    if (XGetWindowProperty(_dpy, _clip_win, _atom_property, 0, 0, False, AnyPropertyType, &type, &format, &nbr_items,
                           &bytes_after, &data_ptr) != Success) {
      return false;
    }
    if (data_ptr != nullptr) {
      XFree(data_ptr);
      data_ptr = nullptr;
    }
    if (type == 0) {
      continue; // a notice from before the transfer: no piece yet
    }
    if (type != _atom_utf8 || format != 8 || bytes_after > MAX_CLIPBOARD_SIZE - whole.size()) {
      XDeleteProperty(_dpy, _clip_win, _atom_property);
      XFlush(_dpy);
      return false;
    }
    if (bytes_after == 0) {
      XDeleteProperty(_dpy, _clip_win, _atom_property);
      XFlush(_dpy);
      text = std::move(whole);
      return true;
    }
    if (XGetWindowProperty(_dpy, _clip_win, _atom_property, 0, long((bytes_after + 3) / 4), True, _atom_utf8, &type,
                           &format, &nbr_items, &bytes_after, &data_ptr) != Success) {
      return false;
    }
    whole.append(reinterpret_cast<const char *>(data_ptr), nbr_items);
    XFree(data_ptr);
    XFlush(_dpy);
  }
}

void DisplayX11::do_pump() {
  if (_dpy == nullptr) {
    return;
  }
  while (XPending(_dpy) > 0) {
    XEvent event;
    XNextEvent(_dpy, &event);
    switch (event.type) {
    case KeyPress:
    case KeyRelease:
      if (is_window(event.xkey.window)) {
        handle_key(&event);
      }
      break;
    case SelectionRequest:
      answer_selection_request(&event);
      break;
    case SelectionClear:
      if (event.xselectionclear.window == _clip_win && event.xselectionclear.selection == _atom_clipboard) {
        _owned_text.reset();
      }
      break;
    case FocusOut:
      handle_focus_out(&event);
      break;
    case FocusIn:
      // Read late, a focus that already moved to another client is no
      // activation: its loss was told once.
      if (is_window(event.xfocus.window) && event.xfocus.mode != NotifyGrab && event.xfocus.mode != NotifyUngrab &&
          do_get_focus_window() != 0) {
        _active_flag = true;
        Message msg;
        msg._code = WindowMsg_ACTIVATE;
        msg._window_id = event.xfocus.window;
        post_message(msg);
      }
      break;
    case ConfigureNotify:
      handle_configure(&event);
      break;
    case UnmapNotify:
      // An unviewable grab window loses the grab.
      if (_grab_id != 0 && is_window(event.xunmap.window)) {
        grab_lost();
      }
      break;
    case MotionNotify:
    case ButtonPress:
    case ButtonRelease:
    case LeaveNotify:
    case Expose:
      handle_pointer(&event);
      break;
    case ClientMessage:
      if (is_window(event.xclient.window) && event.xclient.format == 32 &&
          Atom(event.xclient.message_type) != Atom(_atom_wm_protocols)) {
        handle_xdnd(&event);
        break;
      }
      if (is_window(event.xclient.window) && Atom(event.xclient.message_type) == Atom(_atom_wm_protocols) &&
          event.xclient.format == 32 && Atom(event.xclient.data.l[0]) == Atom(_atom_wm_delete_window)) {
        Message msg;
        msg._code = WindowMsg_CLOSE;
        msg._window_id = event.xclient.window;
        post_message(msg);
      }
      break;
    case MappingNotify: {
      XRefreshKeyboardMapping(&event.xmapping);
      load_key_places();
      // Shortcut texts and keys follow the keyboard.
      Message msg;
      msg._code = WindowMsg_INPUTLANGCHANGEREQUEST;
      post_message(msg);
      break;
    }
    default:
      break;
    }
  }
}

void DisplayX11::handle_key(void *x_event_ptr) {
  XEvent &event = *static_cast<XEvent *>(x_event_ptr);
  XKeyEvent &key_event = event.xkey;
  KeyInput input;
  input._vk = key_event.keycode < 256 ? _vk_of_keycode[key_event.keycode] : 0;
  input._shift_flag = (key_event.state & ShiftMask) != 0;
  input._alt_flag = (key_event.state & Mod1Mask) != 0;
  input._command_flag = (key_event.state & ControlMask) != 0;
  const KeySym level0 =
      XkbKeycodeToKeysym(_dpy, KeyCode(key_event.keycode), int(XkbGroupForCoreState(key_event.state)), 0);
  if ((level0 >= XK_a && level0 <= XK_z) || (level0 >= XK_A && level0 <= XK_Z)) {
    input._level0_char = char(level0);
  }
  const bool down_flag = event.type == KeyPress;
  if (down_flag && !input._alt_flag) {
    KeySym sym = NoSymbol;
    const auto it = _xic_map.find(key_event.window);
    if (it != _xic_map.end() && it->second != nullptr) {
      char buf[64];
      Status status = 0;
      const int len = Xutf8LookupString(it->second, &key_event, buf, int(sizeof(buf)), &sym, &status);
      if ((status == XLookupChars || status == XLookupBoth) && len > 0) {
        input._text.assign(buf, std::size_t(len));
      }
    } else {
      char buf[8];
      XLookupString(&key_event, buf, int(sizeof(buf)), &sym, nullptr);
      input._text = text_of_keysym(sym);
    }
  }
  post_key(key_event.window, key_event.keycode, std::move(input), down_flag, &event, sizeof(event));
}

void DisplayX11::answer_selection_request(void *x_event_ptr) {
  const XSelectionRequestEvent &request = static_cast<XEvent *>(x_event_ptr)->xselectionrequest;
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = _dpy;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.time = request.time;
  reply.xselection.property = 0;
  // Old clients name no property: the target stands for it.
  const Atom property = request.property != 0 ? request.property : request.target;
  if (request.owner == _clip_win && request.selection == _atom_clipboard && _owned_text) {
    if (request.target == _atom_targets) {
      const Atom target_arr[] = {_atom_targets, _atom_utf8};
      XChangeProperty(_dpy, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char *>(target_arr), 2);
      reply.xselection.property = property;
    } else if (request.target == _atom_utf8) {
      XChangeProperty(_dpy, request.requestor, property, _atom_utf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char *>(_owned_text->data()), int(_owned_text->size()));
      reply.xselection.property = property;
    }
  }
  XSendEvent(_dpy, request.requestor, False, 0, &reply);
  XFlush(_dpy);
}

} // namespace kiv::zarn::plat
