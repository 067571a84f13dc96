#pragma once

// The window system's side of a top-level window: creates the platform
// window with its kind's look, answers its messages (size, close,
// activation), keeps its size, size limits, title and the views attached to
// it. GUI thread.

#include "kiv/task/Observer.h"
#include "kiv/zarn/plat/Display.h"
#include "kiv/zarw/geom/Point.h"
#include "kiv/zarw/geom/Size.h"

#include <cstdint>
#include <set>
#include <string>

namespace kiv::task {
class Event;
class RunLoopBase;
} // namespace kiv::task

namespace kiv::zarn {

class View;
class Window;

class WindowImpl : public plat::WindowHandler {
public:
  // A window rectangle in whole pixels, frame included.
  struct EdgeRect {
    int _left = 0;
    int _top = 0;
    int _right = 0;
    int _bottom = 0;
    bool operator==(const EdgeRect &other) const = default;
  };

  // Style bits, by their Win32 numbers: they say what the window shows.
  static constexpr uint32_t STYLE_CAPTION = 0x00C00000;
  static constexpr uint32_t STYLE_SYSMENU = 0x00080000;
  static constexpr uint32_t STYLE_THICKFRAME = 0x00040000;
  static constexpr uint32_t STYLE_MINIMIZEBOX = 0x00020000;
  static constexpr uint32_t STYLE_MAXIMIZEBOX = 0x00010000;
  static constexpr uint32_t STYLE_CLIPCHILDREN = 0x02000000;
  static constexpr uint32_t STYLE_EX_DLGMODALFRAME = 0x1;
  static constexpr uint32_t STYLE_EX_TOPMOST = 0x8;
  static constexpr uint32_t STYLE_EX_TOOLWINDOW = 0x80;
  static constexpr uint32_t STYLE_EX_DOCUMENT = 0x300; // window edge, client edge

  // The size a window takes when it is created; its owner sets its own.
  static constexpr int DEFAULT_WIDTH = 640;
  static constexpr int DEFAULT_HEIGHT = 480;

  explicit WindowImpl(Window &window);
  WindowImpl(const WindowImpl &) = delete;
  WindowImpl &operator=(const WindowImpl &) = delete;
  ~WindowImpl() override;

  // The kinds. Document and no-decoration also change an existing window.
  void set_class_document();
  void set_class_owned(plat::WindowId owner);
  void set_class_floating();
  void set_class_floating_overlay_group();
  void set_class_floating_no_decoration();
  void set_class_no_decoration();
  void set_class_overlay();
  void set_class_dialog(plat::WindowId parent);
  void set_overlay_group() { _style_ex = 0; }
  void set_no_shadow() {}
  // Flags: (no effect here), maximise box, minimise box, sizing border.
  void set_properties(bool flag_a, bool maximize_flag, bool minimize_flag, bool sizing_flag);
  void create();

  Window &get_window() { return _window; }
  plat::WindowId get_system_window() const { return _hwnd; }
  uint32_t get_style() const { return _style; }
  uint32_t get_style_ex() const { return _style_ex; }
  // What the window manager is told of this window's kind.
  plat::WindowLook get_look() const;

  void show();
  void hide();
  void collapse();
  // Shown, not hidden or collapsed, by this program.
  bool is_shown() const { return _shown_flag; }
  void set_origin(const kiv::zarw::Point &origin);
  kiv::zarw::Point get_origin();
  kiv::zarw::Point get_content_origin();
  void set_bounds(const kiv::zarw::Size &bounds);
  const kiv::zarw::Size &get_bounds() const { return _cur_bounds; }
  void set_limit_bounds(const kiv::zarw::Size &min_bounds, const kiv::zarw::Size &max_bounds);
  void resize_default_main_screen();
  // Centred on the screen, its centre at a third of the screen's height;
  // with a reference window and the flag clear, the same on that window.
  void reposition_alert(Window *reference_ptr, bool flag);
  // Centred on the screen, the work area (flag set) or the reference window.
  void reposition_center(Window *reference_ptr, bool flag);
  // The client size is now this: the attached views follow.
  void update_bounds(const kiv::zarw::Size &bounds);

  // Invalid UTF-8 is refused (logged) and the old title kept.
  void set_title(const std::string &title);
  void set_modified(bool flag);
  const std::string &get_title() const { return _title; }
  void update_title();

  // The menu bar goes to this window; it leaves it when the window goes.
  void bind_menu_bar();
  bool is_menu_owner() const { return _menu_owner_flag; }

  void add_view(View *view_ptr) { _view_ptr_arr.insert(view_ptr); }
  void remove_view(View *view_ptr);
  const std::set<View *> &get_view_ptr_arr() const { return _view_ptr_arr; }
  View *get_last_focus_ptr() const { return _last_focus_ptr; }
  void set_last_focus_ptr(View *view_ptr) { _last_focus_ptr = view_ptr; }

  // Keeps a proposed rectangle within the size limits. Only the right and
  // bottom edges move, whichever edge the user drags: a window dragged by
  // its left edge below its minimum width widens to the right. Limits are
  // rounded half up. True when the rectangle changed.
  static bool clamp_sizing(EdgeRect &rect, const kiv::zarw::Size &min_bounds, const kiv::zarw::Size &max_bounds);

protected:
  int do_dispatch(const plat::Message &msg) override;

private:
  void apply_look();
  void handle_size(int width, int height);
  void handle_activate();
  // Another program took the focus: every view's input in progress ends.
  // Inside an event of the GUI loop it waits until that event ends.
  void handle_deactivate_app(bool postponed_flag);
  void process_event(kiv::task::Event &event);

  Window &_window;
  kiv::zarw::Size _min_bounds;
  kiv::zarw::Size _max_bounds;
  kiv::zarw::Size _cur_bounds;
  std::set<View *> _view_ptr_arr;
  uint32_t _style = 0;
  uint32_t _style_ex = 0;
  plat::WindowId _hwnd = 0;
  plat::WindowId _hwnd_owner = 0;
  // The size the program last gave the window, until the window system
  // reports it.
  int _asked_width = 0;
  int _asked_height = 0;
  bool _modified_flag = false;
  bool _shown_flag = false;
  bool _menu_owner_flag = false;
  std::string _title = "Untitled";
  View *_last_focus_ptr = nullptr;
  kiv::task::Observer _observer{"zarn::WindowImpl"};
  kiv::task::RunLoopBase *_run_loop_ptr = nullptr;
};

} // namespace kiv::zarn
