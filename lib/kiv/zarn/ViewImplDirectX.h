#pragma once

// A view's drawer, on the video thread: its engine and context, and the
// rectangles of the view still to redraw. Each frame redraws those
// rectangles through the view's root primitive, clipped to each, then
// presents. Built and destroyed with the platform view on the GUI thread;
// everything else runs on the video thread.

#include "kiv/zarw/geom/Rect.h"
#include "kiv/zarw/geom/Size.h"

#include <vector>

namespace kiv::zarn {

class DirectXContext;
class DirectXEngine;
class ViewImpl;

class ViewImplDirectX {
public:
  explicit ViewImplDirectX(ViewImpl &view_impl);
  ViewImplDirectX(const ViewImplDirectX &) = delete;
  ViewImplDirectX &operator=(const ViewImplDirectX &) = delete;
  virtual ~ViewImplDirectX();

  // Makes the engine on the platform view's presenter and the context on it.
  // Throws when no device can be made.
  void vt_init();
  // Drops what the shared caches hold for the engine, then the context and
  // the engine.
  void vt_restore();
  void vt_update(const kiv::zarw::Size &size);
  void vt_draw(bool flag);
  void invalidate(const kiv::zarw::Rect &rect);
  void debug_toggle_show_invalid_rect() { _show_invalid_rect_flag = !_show_invalid_rect_flag; }

  bool is_initialized() const { return _context_ptr != nullptr; }
  DirectXEngine *get_engine_ptr() const { return _engine_ptr; }
  const std::vector<kiv::zarw::Rect> &get_invalid_rect_arr() const { return _invalid_rect_arr; }

private:
  ViewImpl &_view_impl;
  DirectXEngine *_engine_ptr = nullptr;
  DirectXContext *_context_ptr = nullptr;
  kiv::zarw::Size _view_size;
  std::vector<kiv::zarw::Rect> _invalid_rect_arr;
  // The rectangles of the frame being drawn; a primitive invalidating while
  // it draws adds to the next frame's list.
  std::vector<kiv::zarw::Rect> _drawing_rect_arr;
  bool _show_invalid_rect_flag = false;
};

} // namespace kiv::zarn
