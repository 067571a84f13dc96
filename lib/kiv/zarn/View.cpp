#include "kiv/zarn/View.h"

#include "kiv/odbg/Debugger.h"
#include "kiv/odbg/Log.h"
#include "kiv/zarn/Primitive.h"
#include "kiv/zarn/VideoThread.h"
#include "kiv/zarn/Window.h"

#include <exception>
#include <stdexcept>

namespace kiv::zarn {

View::View(Window &window) : _window(window), _view_impl(window, *this) {
  VideoThread &video_thread = VideoThread::use_instance();
  if (!video_thread.is_running()) {
    throw std::runtime_error("kiv::zarn::View::ctor: The video thread is not running.");
  }
  if (video_thread.is_video_thread()) {
    throw std::runtime_error("kiv::zarn::View::ctor: Refused on the video thread.");
  }
  video_thread.enter(*this);
  video_thread.add(*this);
  const bool done_flag = video_thread.wait_capped(_run_sync, "kiv::zarn::View::ctor");
  if (!done_flag || !_init_failure_txt.empty()) {
    // The video thread skips whatever it still holds for this view.
    video_thread.leave(*this);
    throw std::runtime_error(done_flag ? _init_failure_txt : "kiv::zarn::View::ctor: The video thread gave no answer.");
  }
  _view_impl.set_origin(kiv::zarw::Point::_zero);
  video_thread.update(*this);
  if (_track_window_layout_flag) {
    set_bounds(_window.get_bounds());
  }
  _view_impl.acquire_keyboard_focus();
  _view_impl.show();
}

View::~View() {
  _name_0 = nullptr;
  try {
    VideoThread &video_thread = VideoThread::use_instance();
    if (video_thread.is_running() && !video_thread.is_video_thread()) {
      video_thread.remove(*this);
      video_thread.wait_capped(_stop_sync, "kiv::zarn::View::dtor");
    }
    video_thread.leave(*this);
  } catch (const std::exception &) {
    // The members go in any case.
  }
}

void View::set_origin(const kiv::zarw::Point &origin) {
  _view_impl.set_origin(origin);
  VideoThread::use_instance().update(*this);
}

void View::set_bounds(const kiv::zarw::Size &size) {
  _view_impl.set_bounds(size);
  VideoThread::use_instance().update(*this);
}

void View::window_layout_changed() {
  if (_track_window_layout_flag) {
    set_bounds(_window.get_bounds());
  }
}

void View::vt_init() {
  try {
    _view_impl.vt_init();
  } catch (const std::exception &e) {
    _init_failure_txt = e.what();
    if (_init_failure_txt.empty()) {
      _init_failure_txt = "kiv::zarn::View::vt_init: The drawing state could not be made.";
    }
  }
  _run_sync.signal(1);
}

void View::vt_restore() {
  _view_impl.vt_restore();
  _stop_sync.signal(1);
}

void View::invalidate(const kiv::zarw::Rect &rect) {
  const kiv::zarw::Rect clipped = rect & kiv::zarw::Rect(kiv::zarw::Point::_zero, get_bounds());
  if (clipped.is_empty()) {
    return;
  }
  _view_impl.invalidate(kiv::zarw::integral(clipped));
}

void View::draw(GraphicContextInterface &gc) {
  if (_primitive_ptr != nullptr) {
    _primitive_ptr->draw(gc);
  }
}

} // namespace kiv::zarn
