#pragma once

// The other client of the x11 tests: a connection of the test's own to the
// Xvfb server (XTest keys, focus, keyboard map, selection owner), and the
// tools run beside it (xclip, setxkbmap). Every wait has a 10 s deadline.

#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace kiv::zarn {
class Bitmap;
}

namespace kiv::zarn::test {

// Xlib's types, without Xlib's macros in the framework's headers.
using XWindow = unsigned long;
using XKeyCode = unsigned char;
using XKeySym = unsigned long;

// Screen and other clients answer within this.
constexpr double X11_DEADLINE_S = 10.0;

class XConn {
public:
  XConn();
  ~XConn();
  XConn(const XConn &) = delete;
  XConn &operator=(const XConn &) = delete;

  _XDisplay *get() const { return _dpy; }
  XWindow root() const;

  bool wait_viewable(XWindow win);
  // Gives the window the focus and waits until the server says so.
  bool focus(XWindow win);
  // The key code of an XKB place name ("AB01"); 0 when there is none.
  XKeyCode keycode_of_place(const char *name_0);
  // A key code no key uses, mapped to the keysym on every level.
  XKeyCode map_spare_keycode(XKeySym sym);
  void key(XKeyCode keycode, bool down_flag);
  void tap(XKeyCode keycode);
  XKeyCode keycode_of(XKeySym sym);
  XWindow get_clipboard_owner();
  // A window of this connection that takes CLIPBOARD and never answers.
  XWindow own_clipboard_silently();
  void destroy_window(XWindow win);
  // A mapped child of another client's window that selects no key input,
  // as a plug-in's editor inside a framework window.
  XWindow create_child(XWindow parent);
  // Waits until the server has handled every request of the connection
  // (its errors included).
  static void sync(_XDisplay *dpy);
  // Moves the pointer over the child of a top-level window and waits until
  // the server has it there.
  bool point_into(XWindow top_level, XWindow child, int x, int y);

  // XTest's pointer: moves to root coordinates, presses or releases a
  // button (X numbering).
  void move_pointer(int x, int y);
  void button(int button, bool down_flag);
  // The window's pixels as the server has them (XGetImage), opaque; also
  // written as "<name>.png" under the build's test-artifacts folder. False
  // when the window cannot be read.
  bool screenshot(XWindow win, Bitmap &bitmap, const std::string &name);
  // A window of this connection over the given root rectangle, mapped
  // above the others, and gone again: what it covered is exposed.
  void cover_and_uncover(int x, int y, int width, int height);
  // Tries to grab the pointer for a window of this connection: whether the
  // server granted it (it is let go at once).
  bool can_grab_pointer();
  // Sends the window one more press of a key, as the server's auto-repeat
  // does (Xvfb repeats no XTest key).
  void send_key_press(XWindow win, XKeyCode keycode);
  // What another client reads of a window: an atom's name, a property's
  // 32-bit items (atoms, cardinals, windows) or its bytes; empty when unset.
  std::string atom_name(unsigned long atom);
  std::vector<long> read_longs(XWindow win, const char *property_0);
  std::vector<std::string> read_atom_names(XWindow win, const char *property_0);
  std::string read_text(XWindow win, const char *property_0);
  // IsUnmapped 0, IsUnviewable 1, IsViewable 2; -1 when the window is gone.
  int map_state(XWindow win);
  // Asks the window to close, as a window manager's close button does.
  void send_delete_window(XWindow win);
  // Resizes another client's window, as a window manager does.
  void resize(XWindow win, int width, int height);
  // The window's top-left corner on the root window.
  bool origin_of(XWindow win, int &x, int &y);

private:
  _XDisplay *_dpy = nullptr;
};

// Another program dragging a URI list onto a window by XDND (version 5),
// from a connection and a thread of its own: it enters, moves to a root
// point, answers the target's requests for the list and drops; what the
// target answered is kept. Every wait has the 10 s deadline.
class XdndSource {
public:
  XdndSource(XWindow target, int root_x, int root_y, std::string uri_list);
  ~XdndSource();
  XdndSource(const XdndSource &) = delete;
  XdndSource &operator=(const XdndSource &) = delete;

  // Waits for the drag to end; false when it did not within the deadline.
  bool join();
  bool was_accepted() const { return _accepted_flag; }
  bool was_finished() const { return _finished_flag; }
  std::string get_status_action() const { return _status_action; }

private:
  void run();

  XWindow _target;
  int _root_x;
  int _root_y;
  std::string _uri_list;
  bool _accepted_flag = false;
  bool _finished_flag = false;
  std::string _status_action;
  void *_thread_ptr = nullptr;
};

// Runs a program (no shell) with the text on its standard input; its
// standard output when out_ptr is given (else /dev/null). False when it
// could not run, did not end within the deadline or failed.
bool run_tool(const std::vector<std::string> &argv, const std::string &input, std::string *out_ptr);

} // namespace kiv::zarn::test
