#include "kiv/zarn/Window.h"

#include "kiv/zarn/View.h"

namespace kiv::zarn {

Window::Window() : _window_impl(*this) {}

Window *Window::finish(Window *window_ptr, bool flag_a, bool flag_b, bool flag_c, bool flag_d) {
  window_ptr->_window_impl.set_properties(flag_a, flag_b, flag_c, flag_d);
  window_ptr->_window_impl.create();
  return window_ptr;
}

Window *Window::create_document_window(const std::string & /*name*/) {
  Window *window_ptr = new Window();
  window_ptr->_window_impl.set_class_document();
  return finish(window_ptr, true, true, true, true);
}

Window *Window::create_owned_window(const std::string & /*name*/, bool flag_a, bool flag_b, int64_t owner) {
  Window *window_ptr = new Window();
  window_ptr->_window_impl.set_class_owned(static_cast<plat::WindowId>(owner));
  return finish(window_ptr, flag_a, false, false, flag_b);
}

Window *Window::create_floating_window(const std::string & /*name*/, bool flag_a, bool flag_b) {
  Window *window_ptr = new Window();
  window_ptr->_window_impl.set_class_floating();
  return finish(window_ptr, flag_a, false, false, flag_b);
}

Window *Window::create_floating_window_overlay_group(const std::string & /*name*/, bool flag_a, bool flag_b) {
  Window *window_ptr = new Window();
  window_ptr->_window_impl.set_class_floating_overlay_group();
  return finish(window_ptr, flag_a, false, false, flag_b);
}

Window *Window::create_floating_no_decoration_window(const std::string & /*name*/) {
  Window *window_ptr = new Window();
  window_ptr->_window_impl.set_class_floating_no_decoration();
  return finish(window_ptr, false, false, false, false);
}

Window *Window::create_no_decoration_window(const std::string & /*name*/) {
  Window *window_ptr = new Window();
  window_ptr->_window_impl.set_class_no_decoration();
  return finish(window_ptr, false, false, false, false);
}

Window *Window::create_no_decoration_window_overlay_group(const std::string & /*name*/) {
  Window *window_ptr = new Window();
  window_ptr->_window_impl.set_class_no_decoration();
  window_ptr->_window_impl.set_overlay_group();
  return finish(window_ptr, false, false, false, false);
}

Window *Window::create_no_decoration_no_shadow_window_overlay_group(const std::string & /*name*/) {
  Window *window_ptr = new Window();
  window_ptr->_window_impl.set_class_no_decoration();
  window_ptr->_window_impl.set_overlay_group();
  window_ptr->_window_impl.set_no_shadow();
  return finish(window_ptr, false, false, false, false);
}

Window *Window::create_overlay_window(const std::string & /*name*/) {
  Window *window_ptr = new Window();
  window_ptr->_window_impl.set_class_overlay();
  return finish(window_ptr, false, false, false, false);
}

Window *Window::create_dialog(Window &parent, const std::string & /*name*/) {
  Window *window_ptr = new Window();
  window_ptr->_window_impl.set_class_dialog(parent.get_system_window());
  finish(window_ptr, false, false, false, false);
  window_ptr->_window_impl.reposition_alert(&parent, true);
  return window_ptr;
}

void Window::window_bounds_changed() {
  // A view may leave the window while it follows it.
  const std::set<View *> view_ptr_arr = _window_impl.get_view_ptr_arr();
  for (View *view_ptr : view_ptr_arr) {
    view_ptr->window_layout_changed();
  }
}

bool Window::req_close() {
  Event event;
  event._type = Event::Type_CLOSING;
  event._close_flag = true;
  _delegate.param_ref_signal<Event>(event);
  if (event._close_flag) {
    event._type = Event::Type_CLOSED;
    _delegate.param_ref_signal<Event>(event);
    _window_impl.hide();
  }
  return event._close_flag;
}

} // namespace kiv::zarn
