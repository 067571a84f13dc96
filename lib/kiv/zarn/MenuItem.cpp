#include "kiv/zarn/MenuItem.h"

namespace kiv::zarn {

namespace {

// Stores a changed value and reports whether it changed.
template <class T>
bool store(T &field, const T &value) {
  if (field == value) {
    return false;
  }
  field = value;
  return true;
}

} // namespace

void MenuItem::set_title(const std::string &title) {
  if (store(_title, title)) {
    modify();
    _title_modified_flag = true;
  }
}

void MenuItem::mark(bool flag) {
  if (store(_mark_flag, flag)) {
    modify();
    _mark_modified_flag = true;
  }
}

void MenuItem::enable(bool flag) {
  if (store(_enable_flag, flag)) {
    modify();
    _enable_modified_flag = true;
  }
}

void MenuItem::set_keystroke(const Key &key) {
  // Key equality reads what its right side carries: compare both ways.
  if (_keystroke == key && key == _keystroke) {
    return;
  }
  _keystroke = key;
  modify();
  _keystroke_modified_flag = true;
}

void MenuItem::set_std_id(MenuStdId std_id) {
  if (store(_std_id, std_id)) {
    modify();
    _std_id_modified_flag = true;
  }
}

void MenuItem::bind(const kiv::util::Delegate &delegate) {
  if (store(_delegate, delegate)) {
    modify();
    _delegate_modified_flag = true;
  }
}

void MenuItem::unbind() {
  if (_delegate.is_set()) {
    _delegate.reset();
    modify();
    _delegate_modified_flag = true;
  }
}

void MenuItem::synchronize() {
  _title_modified_flag = false;
  _mark_modified_flag = false;
  _enable_modified_flag = false;
  _keystroke_modified_flag = false;
  _std_id_modified_flag = false;
  _delegate_modified_flag = false;
  MenuContainer::synchronize();
}

} // namespace kiv::zarn
