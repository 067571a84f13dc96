#pragma once

// One drawable surface inside a window. Built on the GUI thread, which it
// blocks until the video thread has set up its drawing state; destroyed
// likewise until that state is released. The video thread draws it through
// its root primitive.

#include "kiv/sys/ThreadSync.h"
#include "kiv/zarn/ViewImpl.h"
#include "kiv/zarw/geom/Rect.h"

#include <string>

namespace kiv::zarn {

class GraphicContextInterface;
class Primitive;
class Window;

class View {
public:
  // Throws std::runtime_error when the video thread is not running, gives
  // up waiting (the wait cap), or cannot make the view's device.
  explicit View(Window &window);
  View(const View &) = delete;
  View &operator=(const View &) = delete;
  virtual ~View();

  void bind(Primitive &primitive) { _primitive_ptr = &primitive; }
  void unbind(Primitive & /*primitive*/) { _primitive_ptr = nullptr; }

  Window &use_window() { return _window; }
  ViewImpl &use_impl() { return _view_impl; }
  const ViewImpl &use_impl() const { return _view_impl; }
  void set_name(const char *name_0) { _name_0 = name_0; }

  // GUI thread.
  void show() { _view_impl.show(); }
  void hide() { _view_impl.hide(); }
  void set_origin(const kiv::zarw::Point &origin);
  void set_bounds(const kiv::zarw::Size &size);
  // Any thread.
  kiv::zarw::Size get_bounds() const { return _view_impl.get_bounds(); }
  void track_window_layout(bool flag) { _track_window_layout_flag = flag; }
  void window_layout_changed();
  void debug_toggle_show_invalid_rect() { _view_impl.debug_toggle_show_invalid_rect(); }

  // Video thread.
  void vt_init();
  void vt_restore();
  void vt_update(const kiv::zarw::Size &size) { _view_impl.vt_update(size); }
  void vt_draw(bool flag) { _view_impl.vt_draw(flag); }
  // Adds the part of the rectangle inside the view, made integral, to what
  // the next frame redraws.
  void invalidate(const kiv::zarw::Rect &rect);
  void draw(GraphicContextInterface &gc);

private:
  Primitive *_primitive_ptr = nullptr;
  Window &_window;
  ViewImpl _view_impl;
  kiv::sys::ThreadSync _run_sync;
  kiv::sys::ThreadSync _stop_sync;
  const char *_name_0 = nullptr;
  bool _track_window_layout_flag = true;
  // Why vt_init failed; written by the video thread before it signals.
  std::string _init_failure_txt;
};

} // namespace kiv::zarn
