#include "kiv/zarn/Application.h"

#include "kiv/odbg/Log.h"
#include "kiv/task/RunLoopGui.h"
#include "kiv/txt/utf8/StrFnc.h"
#include "kiv/zarn/ApplicationImpl.h"
#include "kiv/zarn/Cursor.h"
#include "kiv/zarn/CursorManager.h"

namespace kiv::zarn {

namespace {

// Whatever the conversion produced is kept when it fails part-way.
std::string to_lower(const std::string &text) {
  std::string lower;
  if (kiv::txt::utf8::conv_to_lower_case(lower, text.c_str(), text.size()) != 0) {
    KIV_LOG_ERR("Converting %1% to lower case failed. Ignoring", text.c_str());
  }
  return lower;
}

// The standard cursors by StdCursor: image and hot point, mac then win.
struct CursorRow {
  const char *_mac_0;
  kiv::zarw::Point _mac_hot;
  const char *_win_0;
  kiv::zarw::Point _win_hot;
};
const CursorRow CursorTable[] = {
    {"kiv.cursor.mac.arrow.png", {3, 4}, "kiv.cursor.win.arrow.png", {2, 2}},
    {"kiv.cursor.mac.arrow.popup.png", {3, 4}, "kiv.cursor.win.arrow.popup.png", {2, 2}},
    {"kiv.cursor.mac.hand.pointing.png", {7, 2}, "kiv.cursor.win.hand.pointing.png", {7, 2}},
    {"kiv.cursor.mac.ibeam.png", {3, 8}, "kiv.cursor.win.ibeam.png", {3, 8}},
    {"kiv.cursor.mac.resize.vertical.png", {8, 8}, "kiv.cursor.win.resize.vertical.png", {8, 8}},
};

} // namespace

Application::FileFormat::FileFormat(const std::string &description) : _description(description) {}

bool Application::FileFormat::operator()(const std::string &path) const {
  const std::string name = to_lower(path);
  for (const std::string &ext : _extensions) {
    const std::string suffix = to_lower("." + ext);
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      return true;
    }
  }
  return false;
}

Application &Application::use_instance() {
  static Application instance;
  return instance;
}

void Application::create() {
  use_instance();
  ApplicationImpl::use_instance();
}

Application::Application() { ApplicationImpl::use_instance(); }

void Application::run() { kiv::task::RunLoopGui::use_instance().run(); }

bool Application::request_quit() {
  kiv::task::RunLoopGui::use_instance().stop();
  return true;
}

void Application::set_ui_mode_windowed() { ApplicationImpl::use_instance().set_ui_mode_windowed(); }

void Application::set_ui_mode_immersive() { ApplicationImpl::use_instance().set_ui_mode_immersive(); }

void Application::req_signal(Event &event) {
  if (_delegate.is_set()) {
    _delegate.param_ref_signal(event);
  }
}

void Application::set_pasteboard(const Data &data) {
  ApplicationImpl::use_instance().set_system_pasteboard(data);
  _pasteboard = data;
}

void Application::get_pasteboard(Data &data) {
  ApplicationImpl &impl = ApplicationImpl::use_instance();
  if (impl.is_system_pasteboard_external_available()) {
    impl.get_system_pasteboard(data);
  } else {
    data = _pasteboard;
  }
}

bool Application::is_matching(const std::string &path, const FileFormatList &format_list) const {
  for (const FileFormat &format : format_list) {
    if (format(path)) {
      return true;
    }
  }
  return false;
}

std::pair<const char *, kiv::zarw::Point> Application::get_std_cursor_image(StdCursor cursor) const {
  const int row = (cursor >= StdCursor_ARROW && cursor <= StdCursor_RESIZE_VERTICAL) ? int(cursor) : 0;
  const CursorRow &entry = CursorTable[row];
  return _cursor_theme_mac_flag ? std::make_pair(entry._mac_0, entry._mac_hot)
                                : std::make_pair(entry._win_0, entry._win_hot);
}

void Application::set_std_cursor(StdCursor cursor) {
  const auto [name_0, hot_point] = get_std_cursor_image(cursor);
  set_cursor(name_0, hot_point);
}

void Application::set(StdCursor cursor) {
  switch (cursor) {
  case StdCursor_ARROW_POPUP:
    set_cursor_arrow_popup();
    break;
  case StdCursor_HAND_POINTING:
    set_cursor_hand_pointing();
    break;
  case StdCursor_IBEAM:
    set_cursor_ibeam();
    break;
  case StdCursor_RESIZE_VERTICAL:
    set_cursor_resize_vertical();
    break;
  default:
    set_cursor_arrow();
    break;
  }
}

void Application::set(Cursor &cursor) { cursor.set(); }

void Application::set_cursor(const std::string &path, const kiv::zarw::Point &hot_point) {
  Cursor *cursor_ptr = CursorManager::use_instance().get(path, hot_point);
  if (cursor_ptr != nullptr) {
    cursor_ptr->set();
  }
}

Application::CursorBundle *Application::find_cursor(void *owner_ptr) {
  for (auto it = _cursor_stack.rbegin(); it != _cursor_stack.rend(); ++it) {
    if (it->_ptr == owner_ptr) {
      return &*it;
    }
  }
  return nullptr;
}

Application::CursorBundle Application::erase_cursor(void *owner_ptr) {
  CursorBundle bundle;
  bundle._ptr = owner_ptr;
  for (auto it = _cursor_stack.begin(); it != _cursor_stack.end();) {
    if (it->_ptr == owner_ptr) {
      bundle = *it;
      it = _cursor_stack.erase(it);
    } else {
      ++it;
    }
  }
  return bundle;
}

void Application::show_cursor(void *owner_ptr, bool show_flag) {
  CursorBundle *bundle_ptr = find_cursor(owner_ptr);
  if (bundle_ptr != nullptr) {
    bundle_ptr->_visible_flag = show_flag;
    _cursor_stack_invalid_flag = true;
  }
}

void Application::obscure_cursor(void *owner_ptr) {
  CursorBundle *bundle_ptr = find_cursor(owner_ptr);
  if (bundle_ptr != nullptr) {
    bundle_ptr->_obscured_flag = true;
    _cursor_stack_invalid_flag = true;
  }
}

} // namespace kiv::zarn
