#pragma once

#include "sperl/TimerManager.h"
#include "sperl/WindowInterface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

struct _XDisplay;
union _XEvent;

namespace sperl {

class MenuWin32;
class RenderingBufferWin32;
class TextLineEditorWin32;

// Optional hook that sees every X event first; true: handled.
class WindowDelegateInterface {
public:
  virtual ~WindowDelegateInterface() = default;
  virtual bool handle_event(_XEvent &event) = 0;
};

// The editor's window on X11: a child of the host's window on a display
// connection of its own. No timer thread exists: the host's idle calls
// (GUI thread) drain the X events and tick the timers.
class WindowWin32 : public WindowInterface {
public:
  static constexpr const char *WINDOW_TITLE = "Dranvek Audio Plug-in";

  WindowWin32(const Coord2D &size, WindowDelegateInterface *delegate_ptr = nullptr);
  ~WindowWin32() override;

  // Up messages; -1 for others and while closed.
  int send_message(MessageInterface &msg) override;

  // Drains the pending X events, paints what is dirty, ticks the timers.
  void idle();

  // The child window (0 when closed) and its connection.
  unsigned long get_window() const { return _window; }
  _XDisplay *get_display() const { return _dpy_ptr; }
  TimerManager &use_timer_manager() { return _timer_mgr; }
  TextLineEditorWin32 &use_text_field() { return *_text_editor; }
  MenuWin32 &use_menu_win() { return *_menu; }
  // "DranvekAudioPlugin%08X", one per loaded library.
  static const std::string &get_class_name();

protected:
  // parent_ptr holds the host's X Window id.
  int do_open(void *parent_ptr) override;
  void do_close() override;
  void resize() override;

private:
  void handle_event(_XEvent &event);
  void close_text_field();
  void add_dirty(const Rect &zone);
  void paint();
  // The capturer, or the control root; under relative tracking pos becomes
  // a delta and the cursor is held.
  MessageHandlerInterface *choose_target(Coord2D &pos);
  void warp_to(const Coord2D &pos);
  void show_cursor();
  int capture(const MouseCapture &msg);
  int release(const MouseRelease &msg);

  _XDisplay *_dpy_ptr = nullptr;
  unsigned long _window = 0;
  unsigned long _parent = 0;
  unsigned long _blank_cursor = 0;
  std::unique_ptr<RenderingBufferWin32> _buffer;
  std::unique_ptr<TextLineEditorWin32> _text_editor;
  std::unique_ptr<MenuWin32> _menu;
  TimerManager _timer_mgr;
  WindowDelegateInterface *_delegate_ptr;
  Coord2D _last_mouse_pos;
  std::thread::id _capture_thread;
  double _capture_time = 0.0;
  double _last_warp_time = 0.0;
  bool _cursor_hidden_flag = false;
  bool _dirty_flag = false;
  Rect _dirty_zone;
  // Double clicks: the last press.
  unsigned int _last_press_button = 0;
  double _last_press_time = -1.0;
  Coord2D _last_press_pos;
};

} // namespace sperl
