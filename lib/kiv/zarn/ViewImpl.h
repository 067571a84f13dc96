#pragma once

// The platform side of a view: its place in the window, its size (readable
// from any thread), what its device presents into, and its drawer.

#include "kiv/zarn/ViewImplDirectX.h"
#include "kiv/zarn/plat/Message.h"
#include "kiv/zarn/render/Presenter.h"
#include "kiv/zarw/geom/Point.h"
#include "kiv/zarw/geom/Size.h"

#include <atomic>

namespace kiv::zarn {

class View;
class Window;

class ViewImpl {
public:
  ViewImpl(Window &window, View &view);
  ViewImpl(const ViewImpl &) = delete;
  ViewImpl &operator=(const ViewImpl &) = delete;
  virtual ~ViewImpl();

  View &use_view() { return _view; }
  Window &use_window() { return _window; }

  void show() { _shown_flag = true; }
  void hide() { _shown_flag = false; }
  bool is_shown() const { return _shown_flag; }
  void set_origin(const kiv::zarw::Point &origin);
  kiv::zarw::Point get_origin() const { return _origin; }
  void set_bounds(const kiv::zarw::Size &size);
  // Any thread.
  kiv::zarw::Size get_bounds() const;
  void acquire_keyboard_focus();
  // The platform window the view shows in.
  plat::WindowId get_system_view() const;

  // Where the view's device shows its frames. Video thread, once the view is
  // drawn.
  Presenter &use_presenter() { return _memory_presenter; }
  // The frames presented, without a window system. Read it when the video
  // thread is between frames that present (after a wait_vbr with nothing
  // invalid since).
  const MemoryPresenter &get_memory_presenter() const { return _memory_presenter; }

  ViewImplDirectX &use_drawer() { return _drawer; }
  void vt_init() { _drawer.vt_init(); }
  void vt_restore() { _drawer.vt_restore(); }
  void vt_update(const kiv::zarw::Size &size) { _drawer.vt_update(size); }
  void vt_draw(bool flag) { _drawer.vt_draw(flag); }
  void invalidate(const kiv::zarw::Rect &rect) { _drawer.invalidate(rect); }
  void debug_toggle_show_invalid_rect() {}

private:
  Window &_window;
  View &_view;
  kiv::zarw::Point _origin;
  std::atomic<int> _width{0};
  std::atomic<int> _height{0};
  bool _shown_flag = false;
  // The device's first back buffer is this size; the view's own size comes
  // with its first update.
  MemoryPresenter _memory_presenter{1, 1};
  ViewImplDirectX _drawer;
};

} // namespace kiv::zarn
