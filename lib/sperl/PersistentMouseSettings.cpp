#include "sperl/PersistentMouseSettings.h"

#include "sys_win32/PersistentKeyList.h"

namespace sperl {

namespace {

const char *const KEY_NAME = "MouseCompatibility";

} // namespace

PersistentMouseSettings &PersistentMouseSettings::get_instance() {
  static PersistentMouseSettings instance;
  return instance;
}

int PersistentMouseSettings::get_mouse_behaviour() {
  if (_behaviour < 0) {
    fetch_mouse_behavior();
  }
  return _behaviour;
}

int PersistentMouseSettings::update_mouse_behaviour() {
  fetch_mouse_behavior();
  return _behaviour;
}

void PersistentMouseSettings::set_mouse_behaviour(int v) {
  _behaviour = v;
  sys::PersistentKeyList list(_base_path, true);
  list.set_key(KEY_NAME, std::to_string(v));
}

void PersistentMouseSettings::fetch_mouse_behavior() {
  std::string text;
  {
    sys::PersistentKeyList list(_base_path, true);
    list.get_key(KEY_NAME, text);
  }
  // One unsigned decimal number, below 2.
  const bool digits_flag =
      !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  const std::size_t first = text.find_first_not_of('0');
  if (digits_flag && (first == std::string::npos || (first == text.size() - 1 && text[first] == '1'))) {
    _behaviour = first == std::string::npos ? 0 : 1;
    return;
  }
  set_mouse_behaviour(0);
}

} // namespace sperl
