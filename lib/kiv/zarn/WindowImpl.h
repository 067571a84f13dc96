#pragma once

// The window system's side of a top-level window: creates the platform
// window, keeps its size, its size limits and the views attached to it.
// GUI thread.

#include "kiv/zarn/plat/Message.h"
#include "kiv/zarw/geom/Size.h"

#include <set>
#include <string>

namespace kiv::zarn {

class View;
class Window;

class WindowImpl {
public:
  // A window rectangle in whole pixels, frame included.
  struct EdgeRect {
    int _left = 0;
    int _top = 0;
    int _right = 0;
    int _bottom = 0;
    bool operator==(const EdgeRect &other) const = default;
  };

  // The size a window takes when it is created; its owner sets its own.
  static constexpr int DEFAULT_WIDTH = 640;
  static constexpr int DEFAULT_HEIGHT = 480;

  explicit WindowImpl(Window &window);
  WindowImpl(const WindowImpl &) = delete;
  WindowImpl &operator=(const WindowImpl &) = delete;
  virtual ~WindowImpl();

  void set_class_document();
  // Flags: (no effect here), maximise box, minimise box, sizing border.
  void set_properties(bool flag_a, bool maximize_flag, bool minimize_flag, bool sizing_flag);
  void create();

  Window &get_window() { return _window; }
  plat::WindowId get_system_window() const { return _hwnd; }

  void show();
  void hide();
  void set_bounds(const kiv::zarw::Size &bounds);
  const kiv::zarw::Size &get_bounds() const { return _cur_bounds; }
  void set_limit_bounds(const kiv::zarw::Size &min_bounds, const kiv::zarw::Size &max_bounds);
  // The window's size is now this: the attached views follow.
  void update_bounds(const kiv::zarw::Size &bounds);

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

private:
  Window &_window;
  kiv::zarw::Size _min_bounds;
  kiv::zarw::Size _max_bounds;
  kiv::zarw::Size _cur_bounds;
  std::set<View *> _view_ptr_arr;
  bool _maximize_flag = false;
  bool _minimize_flag = false;
  bool _sizing_flag = false;
  bool _document_flag = false;
  plat::WindowId _hwnd = 0;
  std::string _title = "Untitled";
  View *_last_focus_ptr = nullptr;
};

} // namespace kiv::zarn
