#include "kiv/zarn/Window.h"

#include "kiv/zarn/View.h"

namespace kiv::zarn {

Window::Window() : _window_impl(*this) {}

Window *Window::create_document_window(const std::string & /*name*/) {
  Window *window_ptr = new Window();
  window_ptr->_window_impl.set_class_document();
  window_ptr->_window_impl.set_properties(true, true, true, true);
  window_ptr->_window_impl.create();
  return window_ptr;
}

void Window::window_bounds_changed() {
  // A view may leave the window while it follows it.
  const std::set<View *> view_ptr_arr = _window_impl.get_view_ptr_arr();
  for (View *view_ptr : view_ptr_arr) {
    view_ptr->window_layout_changed();
  }
}

} // namespace kiv::zarn
