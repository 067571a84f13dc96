#pragma once

// A top-level window holding one or more views. Each kind has its factory;
// the caller owns and deletes the window. Closing it (the user, or
// req_close) asks the bound receiver, then hides it: deleting it is the
// owner's business. GUI thread.

#include "kiv/util/Delegate.h"
#include "kiv/zarn/WindowImpl.h"

#include <cstdint>
#include <string>

namespace kiv::zarn {

class Window {
public:
  struct Event {
    enum Type : int32_t { Type_CLOSING = 0, Type_CLOSED = 1 };
    Type _type = Type_CLOSING;
    // A receiver of CLOSING clears it to keep the window.
    bool _close_flag = true;
  };

  // The name is not used; titles are set with set_title.
  static Window *create_document_window(const std::string &name);
  static Window *create_owned_window(const std::string &name, bool flag_a, bool flag_b, int64_t owner);
  static Window *create_floating_window(const std::string &name, bool flag_a, bool flag_b);
  static Window *create_floating_window_overlay_group(const std::string &name, bool flag_a, bool flag_b);
  static Window *create_floating_no_decoration_window(const std::string &name);
  static Window *create_no_decoration_window(const std::string &name);
  static Window *create_no_decoration_window_overlay_group(const std::string &name);
  static Window *create_no_decoration_no_shadow_window_overlay_group(const std::string &name);
  static Window *create_overlay_window(const std::string &name);
  // Placed by the screen, whatever the parent.
  static Window *create_dialog(Window &parent, const std::string &name);
  static void check_name(const std::string & /*name*/) {}

  Window(const Window &) = delete;
  Window &operator=(const Window &) = delete;
  virtual ~Window() = default;

  void show() { _window_impl.show(); }
  void hide() { _window_impl.hide(); }
  void collapse() { _window_impl.collapse(); }
  void set_origin(const kiv::zarw::Point &origin) { _window_impl.set_origin(origin); }
  kiv::zarw::Point get_origin() { return _window_impl.get_origin(); }
  kiv::zarw::Point get_content_origin() { return _window_impl.get_content_origin(); }
  void set_bounds(const kiv::zarw::Size &bounds) { _window_impl.set_bounds(bounds); }
  kiv::zarw::Size get_bounds() const { return _window_impl.get_bounds(); }
  void set_limit_bounds(const kiv::zarw::Size &min_bounds, const kiv::zarw::Size &max_bounds) {
    _window_impl.set_limit_bounds(min_bounds, max_bounds);
  }
  void resize_default_main_screen() { _window_impl.resize_default_main_screen(); }
  bool is_document() const { return _window_impl.get_style_ex() == WindowImpl::STYLE_EX_DOCUMENT; }
  void set_document() { _window_impl.set_class_document(); }
  void set_no_decoration() { _window_impl.set_class_no_decoration(); }
  bool is_active() const { return true; }
  void set_title(const std::string &title) { _window_impl.set_title(title); }
  void set_modified(bool flag) { _window_impl.set_modified(flag); }
  void set_alpha(float /*alpha*/) {}
  void set_proxy_path(const std::string & /*path*/) {}
  // Every attached view follows the window's new size.
  void window_bounds_changed();
  // The menu bar shows in this window until the window goes.
  void bind_menu_bar() { _window_impl.bind_menu_bar(); }
  plat::WindowId get_system_window() const { return _window_impl.get_system_window(); }
  WindowImpl &use_window_impl() { return _window_impl; }

  // Asks the receiver (CLOSING), then, unless it kept the window, tells it
  // (CLOSED) and hides the window. Returns whether the window closed.
  bool req_close();

  template <class T, void (T::*M)(Event &)>
  void bind(T &receiver) {
    _delegate.param_ref_set<T, Event, M>(receiver);
  }

private:
  Window();
  // Makes the platform window of a window whose kind is set.
  static Window *finish(Window *window_ptr, bool flag_a, bool flag_b, bool flag_c, bool flag_d);

  WindowImpl _window_impl;
  kiv::util::Delegate _delegate;
};

} // namespace kiv::zarn
