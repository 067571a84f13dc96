#include "sperl/MenuItem.h"

namespace sperl {

MenuItem::MenuIdGenerator &MenuItem::MenuIdGenerator::get_instance() {
  static MenuIdGenerator instance;
  return instance;
}

int MenuItem::MenuIdGenerator::get_id() { return ++_last_id; }

MenuItem::MenuItem() : _id(MenuIdGenerator::get_instance().get_id()) {}

MenuItem::MenuItem(const char *label_0, bool disabled_flag, bool checkable_flag, bool checked_flag)
    : MenuNodeInterface(label_0),
      _id(MenuIdGenerator::get_instance().get_id()),
      _disabled_flag(disabled_flag),
      _checkable_flag(checkable_flag),
      _checked_flag(checked_flag) {}

MenuItem::MenuItem(const MenuItem &other)
    : MenuNodeInterface(other),
      _id(MenuIdGenerator::get_instance().get_id()),
      _listener_ptr(other._listener_ptr),
      _disabled_flag(other._disabled_flag),
      _checkable_flag(other._checkable_flag),
      _checked_flag(other._checked_flag) {}

MenuItem &MenuItem::operator=(const MenuItem &other) {
  MenuNodeInterface::operator=(other);
  _listener_ptr = other._listener_ptr;
  _disabled_flag = other._disabled_flag;
  _checkable_flag = other._checkable_flag;
  _checked_flag = other._checked_flag;
  return *this;
}

void MenuItem::set_listener(MenuListenerInterface &listener) {
  _listener_ptr = &listener;
  listener.set_item(*this);
}

} // namespace sperl
