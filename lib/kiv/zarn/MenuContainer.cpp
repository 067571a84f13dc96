#include "kiv/zarn/MenuContainer.h"

#include "kiv/odbg/Log.h"
#include "kiv/zarn/Key.h"
#include "kiv/zarn/MenuItem.h"
#include "kiv/zarn/MenuSeparator.h"

namespace kiv::zarn {

MenuContainer::iterator &MenuContainer::iterator::operator++() {
  _it = _parent_ptr->skip_hidden(std::next(_it));
  return *this;
}

MenuContainer::MenuInfoList::iterator MenuContainer::skip_hidden(MenuInfoList::iterator it) {
  while (it != _menu_info_list.end() && !is_visible(*it)) {
    ++it;
  }
  return it;
}

MenuContainer::iterator MenuContainer::begin() { return iterator(skip_hidden(_menu_info_list.begin()), this); }

std::size_t MenuContainer::size() const {
  std::size_t nbr = 0;
  for (const MenuInfo &info : _menu_info_list) {
    nbr += is_visible(info) ? 1 : 0;
  }
  return nbr;
}

MenuContainer::MenuInfoList::iterator MenuContainer::insert_node(iterator position, MenuBase *node_ptr) {
  // Made in place and handed the only reference: no count goes up and down.
  const MenuInfoList::iterator it = _menu_info_list.emplace(position._it);
  kiv::mem::SharedPtr<MenuBase> sptr(node_ptr);
  it->_menu_sptr.swap(sptr);
  it->_state = MenuState_ADDED;
  modify();
  return it;
}

MenuItem &MenuContainer::insert_menu_item(iterator position) {
  MenuItem *item_ptr = new MenuItem(this);
  insert_node(position, item_ptr);
  return *item_ptr;
}

MenuSeparator &MenuContainer::insert_menu_separator(iterator position) {
  MenuSeparator *separator_ptr = new MenuSeparator(this);
  insert_node(position, separator_ptr);
  return *separator_ptr;
}

MenuItem &MenuContainer::insert_menu_separator_and_quit(iterator position) {
  insert_menu_separator(position);
  MenuItem &item = insert_menu_item(position);
  item.set_quit();
  return item;
}

void MenuContainer::erase(iterator position) {
  if (position._it == _menu_info_list.end()) {
    return;
  }
  position._it->_state = MenuState_REMOVED;
  modify();
}

void MenuContainer::clear() {
  for (MenuInfo &info : _menu_info_list) {
    info._state = MenuState_REMOVED;
  }
  modify();
}

MenuBase *MenuContainer::find(const std::string &identifier) {
  for (iterator it = begin(); it != end(); ++it) {
    if (it->get_identifier() == identifier) {
      return &*it;
    }
  }
  return nullptr;
}

MenuContainer::iterator MenuContainer::find(const MenuBase &node) {
  for (iterator it = begin(); it != end(); ++it) {
    if (&*it == &node) {
      return it;
    }
  }
  return end();
}

kiv::mem::SharedPtr<MenuBase> MenuContainer::share(const MenuBase &node) {
  for (const MenuInfo &info : _menu_info_list) {
    if (info._menu_sptr.get() == &node) {
      return info._menu_sptr;
    }
  }
  return kiv::mem::SharedPtr<MenuBase>();
}

template <class Pred>
MenuItem *MenuContainer::find_item_if(Pred pred) {
  for (iterator it = begin(); it != end(); ++it) {
    auto *item_ptr = dynamic_cast<MenuItem *>(&*it);
    if (item_ptr != nullptr && pred(*item_ptr)) {
      return item_ptr;
    }
  }
  return nullptr;
}

template <class Pred>
MenuItem *MenuContainer::find_item_recursive_if(Pred pred) {
  if (MenuItem *item_ptr = find_item_if(pred); item_ptr != nullptr) {
    return item_ptr;
  }
  for (iterator it = begin(); it != end(); ++it) {
    auto *container_ptr = dynamic_cast<MenuContainer *>(&*it);
    if (container_ptr == nullptr) {
      continue;
    }
    if (MenuItem *item_ptr = container_ptr->find_item_if(pred); item_ptr != nullptr) {
      return item_ptr;
    }
  }
  return nullptr;
}

MenuItem *MenuContainer::find_item(const std::string &identifier) {
  return find_item_if([&](const MenuItem &item) { return item.get_identifier() == identifier; });
}

MenuItem *MenuContainer::find_item(MenuStdId std_id) {
  return find_item_if([&](const MenuItem &item) { return item.get_std_id() == std_id; });
}

MenuItem *MenuContainer::find_item(const Key &key) {
  return find_item_if([&](const MenuItem &item) { return item.get_keystroke() != Key::None && key == item.get_keystroke(); });
}

MenuBase *MenuContainer::find_recursive(const std::string &identifier) {
  if (MenuBase *node_ptr = find(identifier); node_ptr != nullptr) {
    return node_ptr;
  }
  for (iterator it = begin(); it != end(); ++it) {
    auto *container_ptr = dynamic_cast<MenuContainer *>(&*it);
    if (container_ptr == nullptr) {
      continue;
    }
    if (MenuBase *node_ptr = container_ptr->find(identifier); node_ptr != nullptr) {
      return node_ptr;
    }
  }
  return nullptr;
}

MenuItem *MenuContainer::find_item_recursive(const std::string &identifier) {
  return find_item_recursive_if([&](const MenuItem &item) { return item.get_identifier() == identifier; });
}

MenuItem *MenuContainer::find_item_recursive(MenuStdId std_id) {
  return find_item_recursive_if([&](const MenuItem &item) { return item.get_std_id() == std_id; });
}

MenuItem *MenuContainer::find_item_recursive(const Key &key) {
  return find_item_recursive_if(
      [&](const MenuItem &item) { return item.get_keystroke() != Key::None && key == item.get_keystroke(); });
}

void MenuContainer::bind(const kiv::util::Delegate &delegate, const std::string &identifier, bool flag) {
  auto *item_ptr = dynamic_cast<MenuItem *>(find_recursive(identifier));
  if (item_ptr == nullptr) {
    if (flag) {
      KIV_LOG_ERR("Cannot bind menu with id %1%", identifier.c_str());
    } else {
      KIV_LOG_ERR("Cannot unbind menu with id %1%", identifier.c_str());
    }
    return;
  }
  if (flag) {
    item_ptr->bind(delegate);
  } else {
    item_ptr->unbind();
  }
}

void MenuContainer::enable(const std::string &identifier, bool flag) {
  auto *item_ptr = dynamic_cast<MenuItem *>(find_recursive(identifier));
  if (item_ptr == nullptr) {
    if (flag) {
      KIV_LOG_ERR("Cannot enable menu with id %1%", identifier.c_str());
    } else {
      KIV_LOG_ERR("Cannot disable menu with id %1%", identifier.c_str());
    }
    return;
  }
  item_ptr->enable(flag);
}

void MenuContainer::mark(const std::string &identifier, bool flag) {
  auto *item_ptr = dynamic_cast<MenuItem *>(find_recursive(identifier));
  if (item_ptr == nullptr) {
    if (flag) {
      KIV_LOG_ERR("Cannot mark menu with id %1%", identifier.c_str());
    } else {
      KIV_LOG_ERR("Cannot unmark menu with id %1%", identifier.c_str());
    }
    return;
  }
  item_ptr->mark(flag);
}

void MenuContainer::enable_recursive(bool flag) {
  for (iterator it = begin(); it != end(); ++it) {
    auto *item_ptr = dynamic_cast<MenuItem *>(&*it);
    if (item_ptr != nullptr) {
      item_ptr->enable(flag);
      item_ptr->enable_recursive(flag);
    }
  }
}

void MenuContainer::synchronize() {
  for (auto it = _menu_info_list.begin(); it != _menu_info_list.end();) {
    if (it->_state == MenuState_REMOVED) {
      it = _menu_info_list.erase(it);
      continue;
    }
    it->_state = MenuState_RESIDENT;
    it->_menu_sptr->synchronize();
    ++it;
  }
  MenuBase::synchronize();
}

} // namespace kiv::zarn
