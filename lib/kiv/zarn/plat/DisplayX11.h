#pragma once

#include "kiv/zarn/plat/Display.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

struct _XDisplay;
struct _XIM;
struct _XIC;

namespace kiv::zarn::plat {

// The display over Xlib: one connection of the GUI thread to $DISPLAY.
// Keys map by their XKB place names to virtual-key numbers; ShiftMask,
// Mod1Mask and ControlMask give Shift, Alt and Command; the letter is the
// first-level keysym of the current group; detectable auto-repeat and the
// pressed set make a held key repeat; text comes from the input method
// (Xutf8LookupString), none for dead keys or with Alt. X errors
// are logged and never end the program. Without a server the display stays
// unconnected and every operation does nothing.
class DisplayX11 : public Display {
public:
  DisplayX11();
  ~DisplayX11() override;

  // Tests: the connection (an Xlib Display*), null when unconnected.
  _XDisplay *get_x_display() const { return _dpy; }
  unsigned long get_clipboard_window() const { return _clip_win; }

protected:
  int do_get_fd() const override;
  bool do_is_connected() const override { return _dpy != nullptr; }
  WindowId do_create_window(const std::string &title, int width, int height, bool map_flag) override;
  WindowId do_create_child_window(WindowId parent, int width, int height) override;
  void do_show_child_window(WindowId window_id, bool show_flag) override;
  bool do_grab_pointer(WindowId window_id) override;
  void do_ungrab_pointer() override;
  void do_set_window_look(WindowId window_id, const WindowLook &look) override;
  void do_set_window_title(WindowId window_id, const std::string &title) override;
  void do_set_window_state(WindowId window_id, WindowState state) override;
  void do_move_window(WindowId window_id, int x, int y) override;
  void do_resize_window(WindowId window_id, int width, int height) override;
  ScreenRect do_get_window_rect(WindowId window_id) override;
  std::vector<ScreenRect> do_get_screens() override;
  ScreenRect do_get_work_area() override;
  void do_destroy_window(WindowId window_id) override;
  void do_focus_window(WindowId window_id) override;
  WindowId do_get_focus_window() override;
  void do_release_focus(WindowId top_level) override;
  int do_create_clipboard_window() override;
  void do_destroy_clipboard_window() override;
  void do_set_clipboard_text(const std::string *text_ptr) override;
  bool do_get_clipboard_text(std::string &text) override;
  void do_pump() override;
  CursorId do_create_cursor(const CursorImage &image) override;
  CursorId do_create_shape_cursor(PointerShape shape) override;
  void do_free_cursor(CursorId cursor_id) override;
  void do_define_cursor(WindowId window_id, CursorId cursor_id) override;
  void do_hide_pointer() override;
  void do_show_pointer() override;
  void do_warp_pointer(int x, int y) override;

private:
  void load_key_places();
  void handle_key(void *x_event_ptr);
  void answer_selection_request(void *x_event_ptr);
  // Waits for the clipboard window's selection events only (the others stay
  // queued) until the owner has been silent for CLIPBOARD_SILENCE_MS.
  bool wait_selection_event(void *x_event_ptr, bool notify_flag);
  bool read_property(std::string &text);
  bool read_incr(std::string &text);
  // Whether a window manager runs on the default screen (owns WM_S<n>).
  bool has_window_manager() const;
  void write_wm_state(WindowId window_id, WindowState state);
  void handle_configure(void *x_event_ptr);
  void handle_focus_out(void *x_event_ptr);
  void handle_pointer(void *x_event_ptr);
  // The grab went without us asking (its window became unviewable).
  void grab_lost();
  // XDND (version 5) on our top-level windows.
  void handle_xdnd(void *x_event_ptr);
  void send_xdnd(WindowId to, unsigned long type, long l1, long l2, long l3, long l4);
  // The source's URI list, asked for now and read within the deadline.
  bool fetch_drop_list(WindowId requestor, unsigned long time, std::string &text);
  // Our window under the root point (a view's window if one is there), and
  // the point in its coordinates.
  WindowId window_at(WindowId top_level, int root_x, int root_y, int &x, int &y);
  unsigned long atom(const char *name_0) const;

  _XDisplay *_dpy = nullptr;
  int _open_errno = 0; // why the connection failed
  bool _io_error_logged_flag = false;
  _XIM *_xim_ptr = nullptr;
  std::map<WindowId, _XIC *> _xic_map;
  std::array<std::uint16_t, 256> _vk_of_keycode{};
  unsigned long _clip_win = 0;
  std::optional<std::string> _owned_text;
  unsigned long _atom_clipboard = 0;
  unsigned long _atom_targets = 0;
  unsigned long _atom_utf8 = 0;
  unsigned long _atom_incr = 0;
  unsigned long _atom_property = 0;
  unsigned long _atom_wm_protocols = 0;
  unsigned long _atom_wm_delete_window = 0;
  // The last client size of each window, to tell resizes from moves.
  std::map<WindowId, std::pair<int, int>> _size_map;
  // Per top-level window, an input-only child outside its area that holds
  // the focus released by views: never under the pointer, it lets keys go
  // to the top-level window.
  std::map<WindowId, unsigned long> _focus_sink_map;
  WindowId _grab_id = 0;
  // One of our windows has the focus: its loss to another client is told
  // once.
  bool _active_flag = false;
  // The drag over one of our windows.
  WindowId _dnd_source = 0;
  WindowId _dnd_target = 0;
  bool _dnd_uri_flag = false;
  bool _dnd_fetched_flag = false;
  std::string _dnd_list;
  int _dnd_root_x = 0;
  int _dnd_root_y = 0;
};

} // namespace kiv::zarn::plat
