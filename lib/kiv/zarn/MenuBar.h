#pragma once

// The process's menu bar: it owns the menu tree's root, brings the menu
// model of its platform part up to date after each batch of changes, and
// fires items for keystrokes the views replay. GUI thread.

#include "kiv/util/SingletonBase.h"
#include "kiv/zarn/MenuBase.h"
#include "kiv/zarn/MenuRoot.h"

namespace kiv::zarn {

class Key;

class MenuBar : public kiv::util::SingletonBase<MenuBar> {
public:
  ~MenuBar() override = default;

  // The application builds its menus here.
  MenuRoot &use_root() { return _menu_root; }
  // Rebuilds the model when the tree changed since the last update, then
  // settles the tree; nothing otherwise.
  void update();
  // Fires the item carrying the keystroke (two levels down, enabled or
  // not) without telling the root; false when no item carries it.
  bool post(const Key &key);

private:
  friend class kiv::util::SingletonBase<MenuBar>;
  MenuBar() = default;

  MenuRoot _menu_root;
  MenuEvent _menu_event;
};

} // namespace kiv::zarn
