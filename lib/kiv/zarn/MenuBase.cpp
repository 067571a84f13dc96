#include "kiv/zarn/MenuBase.h"

#include "kiv/zarn/MenuContainer.h"

namespace kiv::zarn {

bool MenuBase::is_updating() const { return _parent_ptr != nullptr && _parent_ptr->is_updating(); }

void MenuBase::signal_pre() {
  if (_parent_ptr != nullptr) {
    _parent_ptr->signal_pre();
  }
}

void MenuBase::signal_post() {
  if (_parent_ptr != nullptr) {
    _parent_ptr->signal_post();
  }
}

void MenuBase::modify() {
  for (MenuBase *node_ptr = this; node_ptr != nullptr; node_ptr = node_ptr->_parent_ptr) {
    node_ptr->_modified_flag = true;
  }
}

} // namespace kiv::zarn
