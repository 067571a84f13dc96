#include "kiv/zarn/MenuBar.h"

#include "kiv/zarn/Key.h"
#include "kiv/zarn/MenuBarImpl.h"
#include "kiv/zarn/MenuItem.h"

namespace kiv::zarn {

void MenuBar::update() {
  if (!_menu_root.was_modified()) {
    return;
  }
  _menu_root.begin_update();
  MenuBarImpl::use_instance().update(_menu_root);
  _menu_root.end_update();
  _menu_root.synchronize();
}

bool MenuBar::post(const Key &key) {
  MenuItem *item_ptr = _menu_root.find_item_recursive(key);
  if (item_ptr == nullptr) {
    return false;
  }
  // A handler may erase the item and settle the tree.
  const kiv::mem::SharedPtr<MenuBase> keep_sptr = item_ptr->get_parent()->share(*item_ptr);
  _menu_event._menu_item_ptr = item_ptr;
  _menu_event._handled_flag = false;
  if (item_ptr->get_std_id() != MenuStdId_NONE) {
    item_ptr->use_std_id_delegate().param_ref_signal(_menu_event);
  }
  if (!_menu_event._handled_flag) {
    item_ptr->use_delegate().param_ref_signal(_menu_event);
  }
  _menu_event.reset();
  return true;
}

} // namespace kiv::zarn
