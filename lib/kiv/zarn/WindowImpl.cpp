#include "kiv/zarn/WindowImpl.h"

#include "kiv/zarn/Window.h"
#include "kiv/zarn/plat/Display.h"

#include <cmath>

namespace kiv::zarn {

namespace {

int round_half_up(float x) { return static_cast<int>(std::floor(static_cast<double>(x) + 0.5)); }

// One dimension: low stays, high moves.
bool clamp_span(int low, int &high, float min_len, float max_len) {
  const int old_high = high;
  if (min_len > static_cast<float>(high - low)) {
    high = low + round_half_up(min_len);
  }
  if (max_len < static_cast<float>(high - low)) {
    high = low + round_half_up(max_len);
  }
  return high != old_high;
}

} // namespace

WindowImpl::WindowImpl(Window &window) : _window(window), _max_bounds(kiv::zarw::Size::_infinity) {}

WindowImpl::~WindowImpl() {
  if (_hwnd != 0) {
    plat::Display::use_instance().destroy_window(_hwnd);
    _hwnd = 0;
  }
}

void WindowImpl::set_class_document() { _document_flag = true; }

void WindowImpl::set_properties(bool /*flag_a*/, bool maximize_flag, bool minimize_flag, bool sizing_flag) {
  _maximize_flag = maximize_flag;
  _minimize_flag = minimize_flag;
  _sizing_flag = sizing_flag;
}

void WindowImpl::create() {
  // A window that cannot be made stays 0 (logged by the display); later
  // calls on it do nothing.
  _hwnd = plat::Display::use_instance().create_window(_title, DEFAULT_WIDTH, DEFAULT_HEIGHT, nullptr);
  _cur_bounds = kiv::zarw::Size(static_cast<float>(DEFAULT_WIDTH), static_cast<float>(DEFAULT_HEIGHT));
}

void WindowImpl::show() {}

void WindowImpl::hide() {}

void WindowImpl::set_bounds(const kiv::zarw::Size &bounds) {
  const kiv::zarw::Size size(static_cast<float>(static_cast<int>(bounds._width)),
                             static_cast<float>(static_cast<int>(bounds._height)));
  update_bounds(size);
}

void WindowImpl::set_limit_bounds(const kiv::zarw::Size &min_bounds, const kiv::zarw::Size &max_bounds) {
  _min_bounds = min_bounds;
  _max_bounds = max_bounds;
}

void WindowImpl::update_bounds(const kiv::zarw::Size &bounds) {
  _cur_bounds = bounds;
  _window.window_bounds_changed();
}

void WindowImpl::remove_view(View *view_ptr) {
  _view_ptr_arr.erase(view_ptr);
  if (_last_focus_ptr == view_ptr) {
    _last_focus_ptr = nullptr;
  }
}

bool WindowImpl::clamp_sizing(EdgeRect &rect, const kiv::zarw::Size &min_bounds, const kiv::zarw::Size &max_bounds) {
  const bool width_flag = clamp_span(rect._left, rect._right, min_bounds._width, max_bounds._width);
  const bool height_flag = clamp_span(rect._top, rect._bottom, min_bounds._height, max_bounds._height);
  return width_flag || height_flag;
}

} // namespace kiv::zarn
