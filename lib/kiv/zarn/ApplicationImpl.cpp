#include "kiv/zarn/ApplicationImpl.h"

#include "kiv/odbg/Log.h"
#include "kiv/task/RunLoopGui.h"
#include "kiv/txt/utf8/Codec8.h"
#include "kiv/zarn/Application.h"
#include "kiv/zarn/Data.h"
#include "kiv/zarn/HIDEvent.h"
#include "kiv/zarn/plat/Display.h"

namespace kiv::zarn {

namespace {

using Msg = kiv::task::RunLoopGuiImpl::Msg;

// Strict UTF-8: no over-long forms, surrogates or values above U+10FFFF.
bool is_valid_utf8(const std::string &text) {
  std::size_t pos = 0;
  const std::size_t size = text.size();
  while (pos < size) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    int len = 0;
    std::uint32_t cp = 0;
    if (lead < 0x80) {
      ++pos;
      continue;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
      len = 2;
      cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      len = 3;
      cp = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      len = 4;
      cp = lead & 0x07u;
    } else {
      return false;
    }
    if (size - pos < std::size_t(len)) {
      return false;
    }
    for (int i = 1; i < len; ++i) {
      const auto follow = static_cast<unsigned char>(text[pos + std::size_t(i)]);
      if ((follow & 0xC0u) != 0x80u) {
        return false;
      }
      cp = (cp << 6) | (follow & 0x3Fu);
    }
    const std::uint32_t min_arr[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < min_arr[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    pos += std::size_t(len);
  }
  return true;
}

} // namespace

ApplicationImpl &ApplicationImpl::use_instance() {
  static ApplicationImpl instance;
  return instance;
}

ApplicationImpl::ApplicationImpl() {
  kiv::task::RunLoopGui::use_instance().use_impl().bind_crumb(&ApplicationImpl::handle_crumb_proc, this);
  // The display's holder is made now, without a display, so that it dies
  // after this singleton, whose destructor still closes the clipboard
  // window.
  plat::Display::get_installed();
}

ApplicationImpl::~ApplicationImpl() {
  kiv::task::RunLoopGuiImpl &loop_impl = kiv::task::RunLoopGui::use_instance().use_impl();
  if (loop_impl.get_crumb_user_data_ptr() == this) {
    loop_impl.bind_crumb(nullptr, nullptr);
  }
  if (_clipboard_window_flag) {
    plat::Display &display = plat::Display::use_instance();
    loop_impl.unbind_source(display);
    display.destroy_clipboard_window();
    _clipboard_window_flag = false;
  }
  if (_hinst_set_flag) {
    _hinst = nullptr;
    _hinst_set_flag = false;
  } else {
    KIV_LOG_ERR("dtor: _hinst hasn't been set.");
  }
}

void ApplicationImpl::set_hinst(Hinst hinst) {
  _hinst = hinst;
  _hinst_set_flag = true;
  if (_clipboard_window_flag) {
    return;
  }
  plat::Display &display = plat::Display::use_instance();
  kiv::task::RunLoopGui::use_instance().use_impl().bind_source(display);
  if (const int code = display.create_clipboard_window(); code != 0) {
    KIV_LOG_ERR("set_hinst(): Cannot create clipboard window. Returned Windows error code 0x%1rm8w0X%.", code);
    return;
  }
  _clipboard_window_flag = true;
}

void ApplicationImpl::quit() { kiv::task::RunLoopGui::use_instance().use_impl().stop(); }

void ApplicationImpl::set_system_pasteboard(const Data &data) {
  if (!_clipboard_window_flag) {
    return;
  }
  const std::string *text_ptr = nullptr;
  std::string text;
  if (!data.empty()) {
    const Data::MimeTypeDataMap &item = data._mime_type_data_map_arr.front();
    const auto it = item.find(Data::_mime_text_plain);
    if (it != item.end()) {
      text.assign(it->second.begin(), it->second.end());
      if (!text.empty() && is_valid_utf8(text)) {
        text_ptr = &text;
      }
    }
  }
  plat::Display::use_instance().set_clipboard_text(text_ptr);
}

void ApplicationImpl::get_system_pasteboard(Data &data) {
  if (!_clipboard_window_flag) {
    return;
  }
  std::string text;
  if (!plat::Display::use_instance().get_clipboard_text(text)) {
    return;
  }
  if (text.empty() || text.size() > plat::Display::MAX_CLIPBOARD_SIZE || !is_valid_utf8(text)) {
    return;
  }
  Data::MimeTypeDataMap item;
  item[Data::_mime_text_plain] = Data::Bytes(text.begin(), text.end());
  data._mime_type_data_map_arr.push_back(std::move(item));
}

void ApplicationImpl::handle_crumb_proc(const kiv::task::GuiMsg &msg, void *user_data_ptr) {
  static_cast<ApplicationImpl *>(user_data_ptr)->handle_crumb(msg);
}

void ApplicationImpl::handle_crumb(const kiv::task::GuiMsg &msg) {
  if (msg._platform_ptr == nullptr) {
    return;
  }
  const auto &platform_msg = *static_cast<const plat::Message *>(msg._platform_ptr);
  HIDEvent event;
  switch (msg._code) {
  case Msg::Msg_KEY_DOWN:
  case Msg::Msg_SYS_KEY_DOWN:
  case Msg::Msg_KEY_UP:
  case Msg::Msg_SYS_KEY_UP:
    handle_crumb_keyboard(event, msg, platform_msg);
    break;
  case Msg::Msg_CHAR:
  case Msg::Msg_UNICHAR:
    handle_crumb_character(event, platform_msg);
    break;
  default:
    return;
  }
  Application::Event app_event;
  app_event._type = Application::Event::Type_HID_EVENT_ARR;
  app_event._hid_event_arr.push_back(std::move(event));
  Application::use_instance().req_signal(app_event);
}

void ApplicationImpl::handle_crumb_keyboard(HIDEvent &event, const kiv::task::GuiMsg &msg,
                                            const plat::Message &platform_msg) {
  if (msg._code == Msg::Msg_KEY_DOWN || msg._code == Msg::Msg_SYS_KEY_DOWN) {
    event._type = platform_msg._key._repeat_flag ? HIDEvent::Type_KEY_REPEATED : HIDEvent::Type_KEY_PRESSED;
  } else {
    event._type = HIDEvent::Type_KEY_RELEASED;
  }
  event._key = Key(platform_msg._key);
}

void ApplicationImpl::handle_crumb_character(HIDEvent &event, const plat::Message &platform_msg) {
  event._type = HIDEvent::Type_CHARACTERS_TYPED;
  kiv::txt::utf8::Codec8::encode_char(event._str, long(platform_msg._code_point));
}

void ApplicationImpl::set_cursor(StandardMouseCursor cursor) {
  plat::Display &display = plat::Display::use_instance();
  plat::CursorId *id_ptr = nullptr;
  plat::PointerShape shape = plat::PointerShape_ARROW;
  switch (cursor) {
  case StandardMouseCursor_DEFAULT:
  case StandardMouseCursor_POINTING_HAND:
    id_ptr = &_arrow_cursor_id;
    break;
  case StandardMouseCursor_IBEAM:
    id_ptr = &_ibeam_cursor_id;
    shape = plat::PointerShape_IBEAM;
    break;
  default:
    return;
  }
  if (*id_ptr == 0) {
    *id_ptr = display.create_cursor(shape);
  }
  display.set_cursor(*id_ptr);
}

void ApplicationImpl::hide_cursor() {
  if (!_cursor_hidden_flag) {
    plat::Display::use_instance().hide_pointer();
    _cursor_hidden_flag = true;
  }
}

void ApplicationImpl::show_cursor() {
  if (_cursor_hidden_flag) {
    plat::Display::use_instance().show_pointer();
    _cursor_hidden_flag = false;
  }
}

void ApplicationImpl::reposition_mouse(const kiv::zarw::Point &point) {
  plat::Display::use_instance().warp_pointer(int(point._x), int(point._y));
}

} // namespace kiv::zarn
