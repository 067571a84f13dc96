#include "kiv/zarn/MenuStdIdLink.h"

#include "kiv/odbg/Log.h"
#include "kiv/zarn/MenuBar.h"
#include "kiv/zarn/MenuItem.h"

#include <exception>

namespace kiv::zarn {

MenuStdIdLink::~MenuStdIdLink() {
  try {
    unbind();
  } catch (const std::exception &) {
    // Nothing left to release it for.
  }
}

void MenuStdIdLink::bind_delegate(const kiv::util::Delegate &delegate, MenuStdId std_id) {
  unbind();
  MenuItem *item_ptr = MenuBar::use_instance().use_root().find_item_recursive(std_id);
  if (item_ptr == nullptr) {
    KIV_LOG_ERR("cannot find menu with std id %1%", int(std_id));
    return;
  }
  item_ptr->bind_std_id(delegate);
  _std_id = std_id;
}

void MenuStdIdLink::unbind() {
  if (_std_id == MenuStdId_NONE) {
    return;
  }
  MenuItem *item_ptr = MenuBar::use_instance().use_root().find_item_recursive(_std_id);
  if (item_ptr != nullptr) {
    item_ptr->unbind_std_id();
  }
  _std_id = MenuStdId_NONE;
}

} // namespace kiv::zarn
