#include "kiv/zarn/WindowImpl.h"

#include "kiv/odbg/Log.h"
#include "kiv/task/Event.h"
#include "kiv/task/RunLoopGui.h"
#include "kiv/txt/fnc.h"
#include "kiv/zarn/MenuBarImpl.h"
#include "kiv/zarn/Screens.h"
#include "kiv/zarn/View.h"
#include "kiv/zarn/Window.h"
#include "kiv/zarn/plat/Display.h"

#include <cmath>
#include <exception>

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

WindowImpl::WindowImpl(Window &window) : _window(window), _max_bounds(kiv::zarw::Size::_infinity) {
  _observer.bind_process<WindowImpl, &WindowImpl::process_event>(*this);
  _run_loop_ptr = &kiv::task::RunLoopGui::use_instance();
  _run_loop_ptr->add(_observer);
}

WindowImpl::~WindowImpl() {
  try {
    _run_loop_ptr->remove(_observer);
    if (_menu_owner_flag) {
      _menu_owner_flag = false;
      MenuBarImpl::use_instance().unbind(_window);
    }
    if (_hwnd != 0) {
      plat::Display::use_instance().destroy_window(_hwnd);
      _hwnd = 0;
    }
  } catch (const std::exception &) {
    // The members go in any case.
  }
}

void WindowImpl::bind_menu_bar() {
  MenuBarImpl::use_instance().bind(_window);
  _menu_owner_flag = true;
}

void WindowImpl::set_class_document() {
  _style = STYLE_CAPTION | STYLE_SYSMENU;
  _style_ex = STYLE_EX_DOCUMENT;
  if (_hwnd != 0) {
    _style |= STYLE_THICKFRAME | STYLE_CLIPCHILDREN;
    apply_look();
  }
}

void WindowImpl::set_class_owned(plat::WindowId owner) {
  _hwnd_owner = owner;
  _style = STYLE_CAPTION | STYLE_SYSMENU;
  _style_ex = STYLE_EX_TOOLWINDOW | 0x100;
}

void WindowImpl::set_class_floating() {
  _style = STYLE_CAPTION | STYLE_SYSMENU;
  _style_ex = STYLE_EX_TOOLWINDOW | 0x100 | STYLE_EX_TOPMOST;
}

void WindowImpl::set_class_floating_overlay_group() { set_class_floating(); }

void WindowImpl::set_class_floating_no_decoration() {
  _style = 0;
  _style_ex = STYLE_EX_TOOLWINDOW | 0x100 | STYLE_EX_TOPMOST;
}

void WindowImpl::set_class_no_decoration() {
  if (_hwnd != 0) {
    _style &= ~(STYLE_CAPTION | STYLE_THICKFRAME);
    _style_ex = 0;
    apply_look();
    return;
  }
  _style = 0;
  _style_ex = 0;
}

void WindowImpl::set_class_overlay() {
  _style = 0;
  _style_ex = 0;
}

void WindowImpl::set_class_dialog(plat::WindowId parent) {
  _hwnd_owner = parent;
  _style = 0;
  _style_ex = STYLE_EX_DLGMODALFRAME;
}

void WindowImpl::set_properties(bool /*flag_a*/, bool maximize_flag, bool minimize_flag, bool sizing_flag) {
  if (maximize_flag) {
    _style |= STYLE_MAXIMIZEBOX;
  }
  if (minimize_flag) {
    _style |= STYLE_MINIMIZEBOX;
  }
  if (sizing_flag) {
    _style |= STYLE_THICKFRAME;
  }
}

plat::WindowLook WindowImpl::get_look() const {
  plat::WindowLook look;
  const bool caption_flag = (_style & STYLE_CAPTION) != 0;
  const bool dialog_flag = (_style_ex & STYLE_EX_DLGMODALFRAME) != 0;
  if (dialog_flag) {
    look._type = plat::WindowLook::Type_DIALOG;
  } else if (caption_flag && ((_style_ex & STYLE_EX_TOOLWINDOW) != 0 || _hwnd_owner != 0)) {
    look._type = plat::WindowLook::Type_UTILITY;
  }
  look._above_flag = (_style_ex & STYLE_EX_TOPMOST) != 0;
  look._decorated_flag = caption_flag || dialog_flag;
  look._transient_for = _hwnd_owner;
  look._maximize_flag = (_style & STYLE_MAXIMIZEBOX) != 0;
  look._minimize_flag = (_style & STYLE_MINIMIZEBOX) != 0;
  look._sizing_flag = (_style & STYLE_THICKFRAME) != 0;
  // Limits as whole pixels, halves up; none beyond what X can say.
  const auto pixels = [](float v) {
    return (v > 0.0f && v < 32767.0f) ? static_cast<int>(std::floor(static_cast<double>(v) + 0.5)) : 0;
  };
  look._min_width = pixels(_min_bounds._width);
  look._min_height = pixels(_min_bounds._height);
  look._max_width = pixels(_max_bounds._width);
  look._max_height = pixels(_max_bounds._height);
  return look;
}

void WindowImpl::apply_look() { plat::Display::use_instance().set_window_look(_hwnd, get_look()); }

void WindowImpl::create() {
  _style |= STYLE_CLIPCHILDREN;
  // A window that cannot be made stays 0 (logged by the display); later
  // calls on it do nothing.
  _hwnd = plat::Display::use_instance().create_window(_title, DEFAULT_WIDTH, DEFAULT_HEIGHT, this, false);
  apply_look();
  update_title();
  _cur_bounds = kiv::zarw::Size(static_cast<float>(DEFAULT_WIDTH), static_cast<float>(DEFAULT_HEIGHT));
}

void WindowImpl::show() {
  _shown_flag = true;
  plat::Display::use_instance().set_window_state(_hwnd, plat::WindowState_NORMAL);
}

void WindowImpl::hide() {
  _shown_flag = false;
  plat::Display::use_instance().set_window_state(_hwnd, plat::WindowState_WITHDRAWN);
}

void WindowImpl::collapse() {
  _shown_flag = false;
  plat::Display::use_instance().set_window_state(_hwnd, plat::WindowState_ICONIC);
}

void WindowImpl::set_origin(const kiv::zarw::Point &origin) {
  plat::Display::use_instance().move_window(_hwnd, static_cast<int>(origin._x), static_cast<int>(origin._y));
}

kiv::zarw::Point WindowImpl::get_origin() {
  const plat::ScreenRect rect = plat::Display::use_instance().get_window_rect(_hwnd);
  return kiv::zarw::Point(static_cast<float>(rect._x), static_cast<float>(rect._y));
}

kiv::zarw::Point WindowImpl::get_content_origin() { return get_origin(); }

void WindowImpl::set_bounds(const kiv::zarw::Size &bounds) {
  const int width = static_cast<int>(bounds._width);
  const int height = static_cast<int>(bounds._height);
  if (width <= 0 || height <= 0) {
    return;
  }
  _asked_width = width;
  _asked_height = height;
  plat::Display::use_instance().resize_window(_hwnd, width, height);
  // The views follow now; the window system's own notice of the size then
  // finds nothing changed.
  update_bounds(kiv::zarw::Size(static_cast<float>(width), static_cast<float>(height)));
}

void WindowImpl::set_limit_bounds(const kiv::zarw::Size &min_bounds, const kiv::zarw::Size &max_bounds) {
  _min_bounds = min_bounds;
  _max_bounds = max_bounds;
  apply_look();
}

void WindowImpl::resize_default_main_screen() {
  const plat::ScreenRect area = plat::Display::use_instance().get_work_area();
  plat::Display::use_instance().move_window(_hwnd, area._x, area._y);
  set_bounds(kiv::zarw::Size(static_cast<float>(area._width), static_cast<float>(area._height)));
}

void WindowImpl::reposition_alert(Window *reference_ptr, bool flag) {
  const int width = static_cast<int>(_cur_bounds._width);
  const int height = static_cast<int>(_cur_bounds._height);
  int x = 0;
  int y = 0;
  if (reference_ptr == nullptr || flag) {
    const plat::ScreenRect screen = Screens::use_instance().get_primary_screen();
    x = screen._width / 2 - width / 2;
    y = screen._height / 3 - height / 2;
  } else {
    const kiv::zarw::Point origin = reference_ptr->get_origin();
    const kiv::zarw::Size size = reference_ptr->get_bounds();
    x = static_cast<int>(origin._x) + static_cast<int>(size._width) / 2 - width / 2;
    y = static_cast<int>(origin._y) + static_cast<int>(size._height) / 3 - height / 2;
  }
  plat::Display::use_instance().move_window(_hwnd, x, y);
}

void WindowImpl::reposition_center(Window *reference_ptr, bool flag) {
  const int width = static_cast<int>(_cur_bounds._width);
  const int height = static_cast<int>(_cur_bounds._height);
  plat::ScreenRect area;
  if (reference_ptr == nullptr) {
    area = Screens::use_instance().get_primary_screen();
  } else if (flag) {
    area = plat::Display::use_instance().get_work_area();
  } else {
    const kiv::zarw::Point origin = reference_ptr->get_origin();
    const kiv::zarw::Size size = reference_ptr->get_bounds();
    area = plat::ScreenRect{static_cast<int>(origin._x), static_cast<int>(origin._y), static_cast<int>(size._width),
                            static_cast<int>(size._height)};
  }
  plat::Display::use_instance().move_window(_hwnd, area._x + area._width / 2 - width / 2,
                                            area._y + area._height / 2 - height / 2);
}

void WindowImpl::update_bounds(const kiv::zarw::Size &bounds) {
  _cur_bounds = bounds;
  _window.window_bounds_changed();
}

void WindowImpl::set_title(const std::string &title) {
  std::u16string utf16;
  if (kiv::txt::conv_utf8_to_utf16(utf16, title.c_str()) != 0) {
    KIV_LOG_ERR("set_title(): cannot convert the window title to UTF-16.");
    return;
  }
  _title = title;
  update_title();
}

void WindowImpl::set_modified(bool flag) {
  _modified_flag = flag;
  update_title();
}

void WindowImpl::update_title() {
  plat::Display::use_instance().set_window_title(_hwnd, _modified_flag ? "* " + _title : _title);
}

void WindowImpl::remove_view(View *view_ptr) {
  _view_ptr_arr.erase(view_ptr);
  if (_last_focus_ptr == view_ptr) {
    _last_focus_ptr = nullptr;
  }
}

int WindowImpl::do_dispatch(const plat::Message &msg) {
  switch (msg._code) {
  case plat::WindowMsg_SIZE:
    handle_size(msg._width, msg._height);
    return 0;
  case plat::WindowMsg_ACTIVATE:
    handle_activate();
    return 0;
  case plat::WindowMsg_CLOSE:
    _window.req_close();
    return 0;
  case plat::WindowMsg_ACTIVATEAPP:
    if (msg._active_flag) {
      return 0;
    }
    if (kiv::task::RunLoopGui::use_instance().is_processing_event()) {
      kiv::task::Event &event = kiv::task::Event::get("kiv::zarn::WindowImpl::handle_event");
      event.push(msg._window_id);
      event.push(msg._code);
      event.push(msg._active_flag);
      _observer.send(event);
      return 0;
    }
    handle_deactivate_app(false);
    return 0;
  default:
    return 0;
  }
}

void WindowImpl::handle_size(int width, int height) {
  EdgeRect rect{0, 0, width, height};
  // The limits hold against the user, not against the program's own sizes.
  const bool asked_flag = (width == _asked_width && height == _asked_height);
  _asked_width = 0;
  _asked_height = 0;
  if (!asked_flag && clamp_sizing(rect, _min_bounds, _max_bounds)) {
    _asked_width = rect._right;
    _asked_height = rect._bottom;
    plat::Display::use_instance().resize_window(_hwnd, rect._right, rect._bottom);
  }
  const kiv::zarw::Size size(static_cast<float>(rect._right), static_cast<float>(rect._bottom));
  if (size == _cur_bounds) {
    return;
  }
  update_bounds(size);
}

void WindowImpl::handle_deactivate_app(bool postponed_flag) {
  kiv::task::RunLoopGui &gui = kiv::task::RunLoopGui::use_instance();
  if (!postponed_flag) {
    gui.notify_pre_gui_event();
  }
  // A view may go while it hears of it.
  const std::set<View *> view_ptr_arr = _view_ptr_arr;
  for (View *view_ptr : view_ptr_arr) {
    if (_view_ptr_arr.count(view_ptr) != 0) {
      view_ptr->user_input_lost();
    }
  }
  if (!postponed_flag) {
    gui.notify_post_gui_event();
  }
}

void WindowImpl::process_event(kiv::task::Event &event) {
  try {
    event.pop<plat::WindowId>();
    const auto code = event.pop<std::uint32_t>();
    const bool active_flag = event.pop<bool>();
    if (code == plat::WindowMsg_ACTIVATEAPP && !active_flag) {
      handle_deactivate_app(true);
    }
  } catch (const std::exception &) {
    // A wrongly typed argument was logged by the event.
  }
}

void WindowImpl::handle_activate() {
  if (_last_focus_ptr != nullptr && _view_ptr_arr.count(_last_focus_ptr) != 0) {
    _last_focus_ptr->use_impl().acquire_keyboard_focus();
  }
}

bool WindowImpl::clamp_sizing(EdgeRect &rect, const kiv::zarw::Size &min_bounds, const kiv::zarw::Size &max_bounds) {
  const bool width_flag = clamp_span(rect._left, rect._right, min_bounds._width, max_bounds._width);
  const bool height_flag = clamp_span(rect._top, rect._bottom, min_bounds._height, max_bounds._height);
  return width_flag || height_flag;
}

} // namespace kiv::zarn
