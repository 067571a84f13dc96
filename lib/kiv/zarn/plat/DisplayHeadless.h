#pragma once

#include "kiv/zarn/plat/Display.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace kiv::zarn::plat {

// The display of tests without a window system: windows are numbers, keys
// are scripted, CLIPBOARD is a string in memory. Its eventfd wakes the GUI
// loop when a script adds input. GUI thread, like every display.
class DisplayHeadless : public Display {
public:
  DisplayHeadless();
  ~DisplayHeadless() override;

  // The installed headless display, installing one when none is in use yet;
  // null when another back end is in use.
  static DisplayHeadless *use_installed();

  // What a window is, as another client would read it.
  struct WindowRecord {
    std::string _title;
    WindowLook _look;
    WindowState _state = WindowState_WITHDRAWN;
    ScreenRect _rect;
  };
  // Null for a window that does not exist.
  const WindowRecord *get_window_record(WindowId window_id) const;
  // Scripts the user: closing a window, resizing it (a size message),
  // focusing it, and focusing another program.
  void user_close(WindowId window_id);
  void user_resize(WindowId window_id, int width, int height);
  void user_activate(WindowId window_id);
  void user_focus_other_client();
  // Scripts a change of the keyboard's mapping.
  void user_change_keyboard_mapping();
  // Scripts the pointer over a view's window: moves, buttons (X numbering),
  // leaving it, the grab lost, a part to redraw, the focus lost.
  void user_mouse_move(WindowId window_id, int x, int y);
  void user_button(WindowId window_id, int button, bool down_flag, int x, int y, bool shift_flag = false);
  void user_mouse_leave(WindowId window_id);
  void user_capture_lost(WindowId window_id);
  void user_expose(WindowId window_id, int x, int y, int width, int height);
  // Scripts another program dragging a URI list over a window and dropping
  // it there (modifiers in key).
  void user_drag(WindowId window_id, int x, int y, const std::string &uri_list);
  void user_drop(WindowId window_id, int x, int y, const std::string &uri_list, const KeyInput &key);
  // The window holding the pointer grab, 0 for none.
  WindowId get_grab() const { return _grab_id; }
  // The monitors and the work area reported; one 1280 × 800 screen at first.
  void set_screens(const std::vector<ScreenRect> &screen_list, const ScreenRect &work_area);

  // Scripts a key going down (again: a repeat) or up on a window.
  void press(WindowId window_id, const KeyInput &input);
  void release(WindowId window_id, const KeyInput &input);

  // Another client's selection: its text, or none (no owner). Taking it
  // ends our ownership.
  void set_foreign_clipboard(std::optional<std::string> text);
  // Whether we own CLIPBOARD, and with what.
  bool is_clipboard_owned() const { return _owned_text.has_value(); }
  std::optional<std::string> get_owned_clipboard() const { return _owned_text; }
  bool has_clipboard_window() const { return _clipboard_window_flag; }
  int get_nbr_clipboard_windows_made() const { return _nbr_clipboard_windows_made; }
  WindowId get_focus() const { return _focus_id; }

  // Cursors as made: an image, or a shape of the window system.
  struct CursorRecord {
    bool _shape_flag = false;
    PointerShape _shape = PointerShape_ARROW;
    CursorImage _image;
  };
  // Null for a cursor never made or already freed.
  const CursorRecord *get_cursor_record(CursorId cursor_id) const;
  // The cursor last defined on a window, 0 for none.
  CursorId get_window_cursor(WindowId window_id) const;
  int get_nbr_cursors_made() const { return _nbr_cursors_made; }
  // Scripts the window system refusing every image cursor from now on.
  void refuse_cursors(bool flag) { _refuse_cursors_flag = flag; }
  // Hides and shows asked for, and the last warp.
  int get_nbr_pointer_hides() const { return _nbr_pointer_hides; }
  int get_nbr_pointer_shows() const { return _nbr_pointer_shows; }
  std::pair<int, int> get_warp() const { return _warp; }

protected:
  int do_get_fd() const override { return _event_fd; }
  bool do_is_connected() const override { return true; }
  WindowId do_create_window(const std::string &title, int width, int height, bool map_flag) override;
  WindowId do_create_child_window(WindowId parent, int width, int height) override;
  void do_show_child_window(WindowId window_id, bool show_flag) override;
  bool do_grab_pointer(WindowId window_id) override {
    _grab_id = window_id;
    return true;
  }
  void do_ungrab_pointer() override { _grab_id = 0; }
  void do_set_window_look(WindowId window_id, const WindowLook &look) override;
  void do_set_window_title(WindowId window_id, const std::string &title) override;
  void do_set_window_state(WindowId window_id, WindowState state) override;
  void do_move_window(WindowId window_id, int x, int y) override;
  void do_resize_window(WindowId window_id, int width, int height) override;
  ScreenRect do_get_window_rect(WindowId window_id) override;
  std::vector<ScreenRect> do_get_screens() override { return _screen_list; }
  ScreenRect do_get_work_area() override { return _work_area; }
  void do_destroy_window(WindowId window_id) override;
  void do_focus_window(WindowId window_id) override { _focus_id = window_id; }
  WindowId do_get_focus_window() override { return _focus_id; }
  void do_release_focus(WindowId top_level) override { _focus_id = top_level; }
  int do_create_clipboard_window() override;
  void do_destroy_clipboard_window() override { _clipboard_window_flag = false; }
  void do_set_clipboard_text(const std::string *text_ptr) override;
  bool do_get_clipboard_text(std::string &text) override;
  void do_pump() override;
  CursorId do_create_cursor(const CursorImage &image) override;
  CursorId do_create_shape_cursor(PointerShape shape) override;
  void do_free_cursor(CursorId cursor_id) override { _cursor_record_map.erase(cursor_id); }
  void do_define_cursor(WindowId window_id, CursorId cursor_id) override { _window_cursor_map[window_id] = cursor_id; }
  void do_hide_pointer() override { ++_nbr_pointer_hides; }
  void do_show_pointer() override { ++_nbr_pointer_shows; }
  void do_warp_pointer(int x, int y) override { _warp = {x, y}; }

private:
  void wake();

  int _event_fd = -1;
  WindowId _next_id = 1;
  WindowId _focus_id = 0;
  WindowId _grab_id = 0;
  bool _clipboard_window_flag = false;
  int _nbr_clipboard_windows_made = 0;
  std::optional<std::string> _owned_text;
  std::optional<std::string> _foreign_text;
  std::map<WindowId, WindowRecord> _window_record_map;
  std::vector<ScreenRect> _screen_list{ScreenRect{0, 0, 1280, 800}};
  ScreenRect _work_area{0, 0, 1280, 800};
  CursorId _next_cursor_id = 1;
  int _nbr_cursors_made = 0;
  bool _refuse_cursors_flag = false;
  std::map<CursorId, CursorRecord> _cursor_record_map;
  std::map<WindowId, CursorId> _window_cursor_map;
  int _nbr_pointer_hides = 0;
  int _nbr_pointer_shows = 0;
  std::pair<int, int> _warp{0, 0};
};

} // namespace kiv::zarn::plat
