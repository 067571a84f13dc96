#include "kiv/zarn/ViewImpl.h"

#include "kiv/zarn/Window.h"

#include <algorithm>
#include <cmath>

namespace kiv::zarn {

ViewImpl::ViewImpl(Window &window, View &view) : _window(window), _view(view), _drawer(*this) {
  _window.use_window_impl().add_view(&_view);
}

ViewImpl::~ViewImpl() { _window.use_window_impl().remove_view(&_view); }

void ViewImpl::set_origin(const kiv::zarw::Point &origin) { _origin = origin; }

void ViewImpl::set_bounds(const kiv::zarw::Size &size) {
  // Whole pixels, never negative; NaN is 0.
  const auto to_pixels = [](float v) {
    return (v > 0.0f) ? static_cast<int>(std::min(v, 32767.0f)) : 0;
  };
  _width.store(to_pixels(size._width));
  _height.store(to_pixels(size._height));
}

kiv::zarw::Size ViewImpl::get_bounds() const {
  return kiv::zarw::Size(static_cast<float>(_width.load()), static_cast<float>(_height.load()));
}

plat::WindowId ViewImpl::get_system_view() const { return _window.get_system_window(); }

void ViewImpl::acquire_keyboard_focus() { _window.use_window_impl().set_last_focus_ptr(&_view); }

} // namespace kiv::zarn
