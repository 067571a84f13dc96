#pragma once

// The menu tree shared by the menu bar and the application: a root standing
// for the bar, menus below it, then items, submenus and separators. Nodes
// record their own changes so that the menu bar brings its model up to date
// in one pass and then settles the tree (synchronize). GUI thread.

#include <cstdint>
#include <string>

namespace kiv::zarn {

class MenuContainer;
class MenuItem;

// Well-known commands a component answers wherever their item sits.
enum MenuStdId : std::int32_t {
  MenuStdId_NONE = 0,
  MenuStdId_UNDO = 1,
  MenuStdId_REDO = 2,
  MenuStdId_COPY = 3,
  MenuStdId_CUT = 4,
  MenuStdId_PASTE = 5,
  MenuStdId_SELECT_ALL = 6,
};

// What an item's delegates receive; a handler setting _handled_flag stops
// the chain.
struct MenuEvent {
  MenuItem *_menu_item_ptr = nullptr;
  bool _handled_flag = false;

  void reset() {
    _menu_item_ptr = nullptr;
    _handled_flag = false;
  }
};

class MenuBase {
public:
  MenuBase(const MenuBase &) = delete;
  MenuBase &operator=(const MenuBase &) = delete;
  virtual ~MenuBase() = default;

  void set_identifier(const std::string &identifier) { _identifier = identifier; }
  const std::string &get_identifier() const { return _identifier; }
  MenuContainer *get_parent() const { return _parent_ptr; }
  bool was_modified() const { return _modified_flag; }

  // The root answers for the whole tree.
  virtual bool is_updating() const;
  virtual void signal_pre();
  virtual void signal_post();
  // Clears the change marks below and of this node.
  virtual void synchronize() { _modified_flag = false; }

protected:
  explicit MenuBase(MenuContainer *parent_ptr) : _parent_ptr(parent_ptr) {}
  // Marks this node and every ancestor changed.
  void modify();

private:
  MenuContainer *_parent_ptr = nullptr;
  bool _modified_flag = false;
  std::string _identifier;
};

} // namespace kiv::zarn
