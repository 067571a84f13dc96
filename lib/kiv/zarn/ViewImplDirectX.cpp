#include "kiv/zarn/ViewImplDirectX.h"

#include "kiv/zarn/DirectXContext.h"
#include "kiv/zarn/DirectXEngine.h"
#include "kiv/zarn/FontManager.h"
#include "kiv/zarn/ImageManager.h"
#include "kiv/zarn/VideoThread.h"
#include "kiv/zarn/View.h"
#include "kiv/zarn/ViewImpl.h"

namespace kiv::zarn {

namespace {

// A frame's pause for a view with nothing to redraw, and for one whose
// device is lost and not yet reset.
constexpr int IDLE_SLEEP_MS = 1;
constexpr int LOST_SLEEP_MS = 100;

} // namespace

ViewImplDirectX::ViewImplDirectX(ViewImpl &view_impl) : _view_impl(view_impl) {}

ViewImplDirectX::~ViewImplDirectX() {
  if (_engine_ptr != nullptr) {
    // The view gave up waiting for the video thread: the engine belongs to
    // that thread's caches, so that thread deletes it.
    VideoThread::use_instance().adopt_orphan(_engine_ptr, _context_ptr);
  }
}

void ViewImplDirectX::vt_init() {
  if (_engine_ptr != nullptr) {
    return;
  }
  _engine_ptr = new DirectXEngine(_view_impl.use_presenter());
  _context_ptr = new DirectXContext(*_engine_ptr);
}

void ViewImplDirectX::vt_restore() {
  if (_engine_ptr == nullptr) {
    return;
  }
  // The caches hold textures made on this engine: they go first.
  ImageManager::use_instance().release(*_engine_ptr);
  FontManager::use_instance().release(*_engine_ptr);
  delete _context_ptr;
  _context_ptr = nullptr;
  delete _engine_ptr;
  _engine_ptr = nullptr;
}

void ViewImplDirectX::vt_update(const kiv::zarw::Size &size) {
  if (size._width == _view_size._width && size._height == _view_size._height) {
    return;
  }
  _view_size = size;
  if (_engine_ptr != nullptr) {
    _engine_ptr->hwnd_size_changed(static_cast<int>(size._width), static_cast<int>(size._height));
    _context_ptr->set_context_size(size);
  }
  _invalid_rect_arr.clear();
  _invalid_rect_arr.push_back(kiv::zarw::Rect(kiv::zarw::Point::_zero, size));
}

void ViewImplDirectX::invalidate(const kiv::zarw::Rect &rect) {
  if (rect.is_empty()) {
    return;
  }
  kiv::zarw::Rect clipped = rect & kiv::zarw::Rect(kiv::zarw::Point::_zero, _view_size);
  if (clipped.is_empty()) {
    return;
  }
  for (kiv::zarw::Rect &listed : _invalid_rect_arr) {
    if (listed.is_intersecting(clipped)) {
      listed |= clipped;
      return;
    }
  }
  _invalid_rect_arr.push_back(clipped);
}

void ViewImplDirectX::vt_draw(bool /*flag*/) {
  if (_context_ptr == nullptr) {
    return;
  }
  VideoThread &video_thread = VideoThread::use_instance();
  if (_invalid_rect_arr.empty()) {
    video_thread.sleep_ms(IDLE_SLEEP_MS);
    return;
  }
  if (_engine_ptr->begin_scene()) {
    // Swapping keeps both lists' storage: steady frames allocate nothing.
    _drawing_rect_arr.swap(_invalid_rect_arr);
    _invalid_rect_arr.clear();
    if (_show_invalid_rect_flag) {
      for (const kiv::zarw::Rect &rect : _drawing_rect_arr) {
        _engine_ptr->debug_fill(rect);
      }
      _engine_ptr->debug_flash();
    }
    View &view = _view_impl.use_view();
    for (const kiv::zarw::Rect &rect : _drawing_rect_arr) {
      _context_ptr->set_clip_rect(rect);
      view.draw(*_context_ptr);
    }
    _drawing_rect_arr.clear();
  } else {
    video_thread.sleep_ms(LOST_SLEEP_MS);
  }
  _engine_ptr->end_scene();
  if (_engine_ptr->present()) {
    // The reset device's back buffer holds nothing of the view any more.
    _invalid_rect_arr.clear();
    _invalid_rect_arr.push_back(kiv::zarw::Rect(kiv::zarw::Point::_zero, _view_size));
  }
}

} // namespace kiv::zarn
