#pragma once

#include "kiv/task/AcceleratorInterface.h"
#include "kiv/zarn/plat/Message.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kiv::zarn::plat {

// What a top-level window tells the window manager about itself.
struct WindowLook {
  enum Type { Type_NORMAL, Type_UTILITY, Type_DIALOG };
  Type _type = Type_NORMAL;
  bool _above_flag = false;     // kept above the others
  bool _decorated_flag = true;  // frame and title bar
  WindowId _transient_for = 0;  // its owner or parent
  bool _maximize_flag = false;
  bool _minimize_flag = false;
  bool _sizing_flag = false;
  // Size limits while the user resizes, in pixels; 0 for none.
  int _min_width = 0;
  int _min_height = 0;
  int _max_width = 0;
  int _max_height = 0;
};

// As the window manager protocol numbers them.
enum WindowState { WindowState_WITHDRAWN = 0, WindowState_NORMAL = 1, WindowState_ICONIC = 3 };

struct ScreenRect {
  int _x = 0;
  int _y = 0;
  int _width = 0;
  int _height = 0;
  bool operator==(const ScreenRect &other) const = default;
};

// A pointer image: premultiplied 0xAARRGGBB words, rows top-down, the hot
// spot inside the image.
struct CursorImage {
  int _width = 0;
  int _height = 0;
  std::vector<std::uint32_t> _argb;
  int _hot_x = 0;
  int _hot_y = 0;
};

// A cursor of the window system; 0 for none.
using CursorId = std::uint64_t;

// The window system's own pointer shapes.
enum PointerShape { PointerShape_ARROW, PointerShape_IBEAM };

// The GUI thread's window system: its windows (a table from window id to
// handler), keyboard input, the CLIPBOARD selection, and the source of the
// GUI loop's messages. Two back ends share this interface: DisplayX11 (Xlib)
// and DisplayHeadless (memory windows, scripted keys, a memory selection).
// Everything here runs on the GUI thread.
class Display : public kiv::task::GuiMsgSource {
public:
  // Longest clipboard text taken from another client.
  static constexpr std::uint32_t MAX_CLIPBOARD_SIZE = 16u << 20;

  // The process's display: the installed one, else an X11 connection to
  // $DISPLAY (unconnected when that fails).
  static Display &use_instance();
  // Tests: puts a back end in place before the first use; refused (false)
  // once one is in use.
  static bool install(std::unique_ptr<Display> display_aptr);
  static Display *get_installed();

  ~Display() override = default;

  bool is_connected() const { return do_is_connected(); }

  // A top-level window with key input selected, mapped unless asked not to
  // be; 0 when it cannot be made (logged). The handler (may be null) must
  // outlive the window.
  WindowId create_window(const std::string &title, int width, int height, WindowHandler *handler_ptr,
                         bool map_flag = true);
  void destroy_window(WindowId window_id);
  void focus_window(WindowId window_id) { do_focus_window(window_id); }
  // The window of ours that has the keyboard focus, 0 when none has.
  WindowId get_focus_window() { return do_get_focus_window(); }
  // The focus leaves the top-level window's children: keys then go to the
  // top-level window itself (to no view, wherever the pointer is), and the
  // program stays active. The window must be shown.
  void release_focus(WindowId top_level) {
    if (is_window(top_level)) {
      do_release_focus(top_level);
    }
  }

  // Top-level windows of the framework. Calls on a window that is not one
  // of ours do nothing.
  void set_window_look(WindowId window_id, const WindowLook &look) {
    if (is_window(window_id)) {
      do_set_window_look(window_id, look);
    }
  }
  // UTF-8.
  void set_window_title(WindowId window_id, const std::string &title) {
    if (is_window(window_id)) {
      do_set_window_title(window_id, title);
    }
  }
  // Normal shows, iconic collapses, withdrawn hides.
  void set_window_state(WindowId window_id, WindowState state) {
    if (is_window(window_id)) {
      do_set_window_state(window_id, state);
    }
  }
  void move_window(WindowId window_id, int x, int y) {
    if (is_window(window_id)) {
      do_move_window(window_id, x, y);
    }
  }
  void resize_window(WindowId window_id, int width, int height) {
    if (is_window(window_id) && width > 0 && height > 0) {
      do_resize_window(window_id, width, height);
    }
  }
  // A view's window inside a top-level window: pointer, key, focus and
  // exposure input selected, unmapped; 0 when it cannot be made.
  WindowId create_child_window(WindowId parent, int width, int height, WindowHandler *handler_ptr);
  void show_child_window(WindowId window_id, bool show_flag) {
    if (is_window(window_id)) {
      do_show_child_window(window_id, show_flag);
    }
  }
  // The pointer's events go to the window until ungrab_pointer; false when
  // the grab was refused.
  bool grab_pointer(WindowId window_id) { return is_window(window_id) && do_grab_pointer(window_id); }
  void ungrab_pointer() { do_ungrab_pointer(); }
  // The window's top-left corner on the screen; (0, 0) for none.
  ScreenRect get_window_rect(WindowId window_id) {
    return is_window(window_id) ? do_get_window_rect(window_id) : ScreenRect();
  }
  // The monitors, in the system's order, and the primary work area.
  std::vector<ScreenRect> get_screens() { return do_get_screens(); }
  ScreenRect get_work_area() { return do_get_work_area(); }

  // Cursors. Made ones stay until freed (or the connection ends); 0 when
  // the window system cannot make one (not logged here).
  CursorId create_cursor(const CursorImage &image);
  CursorId create_cursor(PointerShape shape) { return do_create_shape_cursor(shape); }
  void free_cursor(CursorId cursor_id) {
    if (cursor_id != 0) {
      do_free_cursor(cursor_id);
    }
  }
  // Shows the cursor over the view window that holds the pointer (the one
  // of the last pointer message); nothing when none of ours holds it.
  void set_cursor(CursorId cursor_id) {
    if (cursor_id != 0 && is_window(_pointer_window_id)) {
      do_define_cursor(_pointer_window_id, cursor_id);
    }
  }
  WindowId get_pointer_window() const { return _pointer_window_id; }
  // The pointer disappears over every window, and comes back.
  void hide_pointer() { do_hide_pointer(); }
  void show_pointer() { do_show_pointer(); }
  // Screen pixels.
  void warp_pointer(int x, int y) { do_warp_pointer(x, y); }

  // The unmapped window that owns CLIPBOARD: 0, or the errno-style code of
  // the failure (not logged here).
  int create_clipboard_window() { return do_create_clipboard_window(); }
  void destroy_clipboard_window() { do_destroy_clipboard_window(); }
  // Takes the selection with the text, or leaves it without owner (null).
  void set_clipboard_text(const std::string *text_ptr) { do_set_clipboard_text(text_ptr); }
  // The selection's UTF8_STRING text, at most MAX_CLIPBOARD_SIZE bytes; false
  // when there is none or its owner stays silent (CLIPBOARD_SILENCE_MS).
  bool get_clipboard_text(std::string &text) { return do_get_clipboard_text(text); }

  // Longest URI list a drag source may hand over, and how long it may take.
  static constexpr std::uint32_t MAX_DROP_LIST_SIZE = 1u << 20;
  static constexpr int DROP_LIST_DEADLINE_MS = 1000;

  // A silent owner gives nothing after this long, on CLOCK_MONOTONIC.
  static constexpr int CLIPBOARD_SILENCE_MS = 1000;

protected:
  Display() = default;

  // Back ends: a key of the window went down or up at a place (a number the
  // back end chooses, its key code). A press of a place already down is a
  // repeat.
  void post_key(WindowId window_id, unsigned place, KeyInput input, bool down_flag, const void *x_event_ptr,
                std::size_t x_event_size);
  bool is_window(WindowId window_id) const { return _window_map.count(window_id) != 0; }
  // Forgets the places held down (focus lost, keyboard changed).
  void clear_pressed() { _pressed_set.clear(); }
  // Back ends: a window message other than a key.
  void post_message(const Message &msg) { _queue.push_back(msg); }
  std::vector<WindowId> get_window_ids() const;

  virtual bool do_is_connected() const = 0;
  virtual WindowId do_create_window(const std::string &title, int width, int height, bool map_flag) = 0;
  virtual WindowId do_create_child_window(WindowId parent, int width, int height) = 0;
  virtual void do_show_child_window(WindowId window_id, bool show_flag) = 0;
  virtual bool do_grab_pointer(WindowId window_id) = 0;
  virtual void do_ungrab_pointer() = 0;
  virtual void do_set_window_look(WindowId window_id, const WindowLook &look) = 0;
  virtual void do_set_window_title(WindowId window_id, const std::string &title) = 0;
  virtual void do_set_window_state(WindowId window_id, WindowState state) = 0;
  virtual void do_move_window(WindowId window_id, int x, int y) = 0;
  virtual void do_resize_window(WindowId window_id, int width, int height) = 0;
  virtual ScreenRect do_get_window_rect(WindowId window_id) = 0;
  virtual std::vector<ScreenRect> do_get_screens() = 0;
  virtual ScreenRect do_get_work_area() = 0;
  virtual void do_destroy_window(WindowId window_id) = 0;
  virtual void do_focus_window(WindowId window_id) = 0;
  virtual WindowId do_get_focus_window() = 0;
  virtual void do_release_focus(WindowId top_level) = 0;
  virtual int do_create_clipboard_window() = 0;
  virtual void do_destroy_clipboard_window() = 0;
  virtual void do_set_clipboard_text(const std::string *text_ptr) = 0;
  virtual bool do_get_clipboard_text(std::string &text) = 0;
  virtual CursorId do_create_cursor(const CursorImage &image) = 0;
  virtual CursorId do_create_shape_cursor(PointerShape shape) = 0;
  virtual void do_free_cursor(CursorId cursor_id) = 0;
  virtual void do_define_cursor(WindowId window_id, CursorId cursor_id) = 0;
  virtual void do_hide_pointer() = 0;
  virtual void do_show_pointer() = 0;
  virtual void do_warp_pointer(int x, int y) = 0;
  // Reads what the platform has for us without blocking; keys go through
  // post_key.
  virtual void do_pump() = 0;

  bool do_fetch(kiv::task::GuiMsg &msg) override;
  int do_dispatch(const kiv::task::GuiMsg &msg) override;

private:
  std::map<WindowId, WindowHandler *> _window_map;
  std::set<unsigned> _pressed_set; // places held down, keyboard-wide
  std::deque<Message> _queue;
  Message _current;
  WindowId _pointer_window_id = 0;
};

} // namespace kiv::zarn::plat
