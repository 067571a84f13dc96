#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/util/Delegate.h"
#include "kiv/zarn/MenuBase.h"

#include <cstddef>
#include <list>
#include <string>

namespace kiv::zarn {

class Key;
class MenuItem;
class MenuSeparator;

// A node with ordered children, which it owns through its entries. Erased
// entries stay, marked, until the next synchronize: outside an update they
// are invisible to iteration, size and every look-up; during an update
// (the root's is_updating) everything is visible, so the menu bar sees
// what was removed and what was added.
class MenuContainer : public MenuBase {
public:
  enum MenuState : std::int32_t {
    MenuState_RESIDENT = 0,
    MenuState_ADDED = 1,   // inserted since the last synchronize
    MenuState_REMOVED = 2, // erased, dropped at the next synchronize
  };

  struct MenuInfo {
    kiv::mem::SharedPtr<MenuBase> _menu_sptr;
    MenuState _state = MenuState_ADDED;
  };
  using MenuInfoList = std::list<MenuInfo>;

  // Steps over the entries visible at the time of each step.
  class iterator {
  public:
    iterator() = default;
    iterator(MenuInfoList::iterator it, MenuContainer *parent_ptr) : _it(it), _parent_ptr(parent_ptr) {}
    iterator(const iterator &) = default;
    iterator &operator=(const iterator &) = default;
    virtual ~iterator() = default;

    MenuBase &operator*() const { return *_it->_menu_sptr; }
    MenuBase *operator->() const { return _it->_menu_sptr.get(); }
    iterator &operator++();
    bool was_added() const { return _it->_state == MenuState_ADDED; }
    bool was_removed() const { return _it->_state == MenuState_REMOVED; }
    bool operator==(const iterator &other) const { return _it == other._it; }
    bool operator!=(const iterator &other) const { return _it != other._it; }

  private:
    friend class MenuContainer;
    MenuInfoList::iterator _it;
    MenuContainer *_parent_ptr = nullptr;
  };

  ~MenuContainer() override = default;

  iterator begin();
  iterator end() { return iterator(_menu_info_list.end(), this); }
  std::size_t size() const;
  bool empty() const { return size() == 0; }

  // A new child before the position, in state ADDED.
  MenuItem &insert_menu_item(iterator position);
  MenuSeparator &insert_menu_separator(iterator position);
  // A separator, then the quit item, both before the position.
  MenuItem &insert_menu_separator_and_quit(iterator position);
  void erase(iterator position);
  void clear();

  // Direct children only; null or end when none matches.
  MenuBase *find(const std::string &identifier);
  iterator find(const MenuBase &node);
  MenuItem *find_item(const std::string &identifier);
  MenuItem *find_item(MenuStdId std_id);
  // An item without keystroke matches no key.
  MenuItem *find_item(const Key &key);
  // The direct children, then the children of each direct child in menu
  // order: two levels, not deeper.
  MenuBase *find_recursive(const std::string &identifier);
  MenuItem *find_item_recursive(const std::string &identifier);
  MenuItem *find_item_recursive(MenuStdId std_id);
  MenuItem *find_item_recursive(const Key &key);

  // A share of a direct child's node (removed entries included), to keep it
  // alive while its handlers run; empty for a node not held here.
  kiv::mem::SharedPtr<MenuBase> share(const MenuBase &node);

  // By identifier, two levels down; a missing item is logged.
  void bind(const kiv::util::Delegate &delegate, const std::string &identifier, bool flag);
  void enable(const std::string &identifier, bool flag);
  void mark(const std::string &identifier, bool flag);
  // Every visible item below, not this container itself.
  void enable_recursive(bool flag);

  void synchronize() override;

protected:
  explicit MenuContainer(MenuContainer *parent_ptr) : MenuBase(parent_ptr) {}

private:
  bool is_visible(const MenuInfo &info) const { return info._state != MenuState_REMOVED || is_updating(); }
  MenuInfoList::iterator skip_hidden(MenuInfoList::iterator it);
  MenuInfoList::iterator insert_node(iterator position, MenuBase *node_ptr);
  template <class Pred>
  MenuItem *find_item_if(Pred pred);
  template <class Pred>
  MenuItem *find_item_recursive_if(Pred pred);

  MenuInfoList _menu_info_list;
};

} // namespace kiv::zarn
