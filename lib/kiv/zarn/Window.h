#pragma once

// A top-level window holding one or more views. Made by its kind's factory;
// the caller owns and deletes it. GUI thread.

#include "kiv/zarn/WindowImpl.h"

#include <string>

namespace kiv::zarn {

class Window {
public:
  static Window *create_document_window(const std::string &name);

  Window(const Window &) = delete;
  Window &operator=(const Window &) = delete;
  virtual ~Window() = default;

  void show() { _window_impl.show(); }
  void hide() { _window_impl.hide(); }
  void set_bounds(const kiv::zarw::Size &bounds) { _window_impl.set_bounds(bounds); }
  kiv::zarw::Size get_bounds() const { return _window_impl.get_bounds(); }
  void set_limit_bounds(const kiv::zarw::Size &min_bounds, const kiv::zarw::Size &max_bounds) {
    _window_impl.set_limit_bounds(min_bounds, max_bounds);
  }
  // Every attached view follows the window's new size.
  void window_bounds_changed();
  plat::WindowId get_system_window() const { return _window_impl.get_system_window(); }
  WindowImpl &use_window_impl() { return _window_impl; }

private:
  Window();

  WindowImpl _window_impl;
};

} // namespace kiv::zarn
