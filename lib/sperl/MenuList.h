#pragma once

#include "sperl/MenuNodeInterface.h"

#include <vector>

namespace sperl {

// A sub-menu: its children in order. Does not own them: they must outlive
// it. Positions outside the list throw std::out_of_range (use_node) or are
// clamped (insert) or ignored (erase).
class MenuList : public MenuNodeInterface {
public:
  MenuList() = default;
  explicit MenuList(const char *label_0) : MenuNodeInterface(label_0) {}

  int get_size() const { return static_cast<int>(_child_arr.size()); }
  MenuNodeInterface &use_node(int pos);
  const MenuNodeInterface &use_node(int pos) const;
  // The int results are the new number of children.
  int push_back(MenuNodeInterface &node);
  int insert(MenuNodeInterface &node, int pos);
  int erase(int pos);
  // Every occurrence.
  int erase(MenuNodeInterface &node);
  void clear() { _child_arr.clear(); }
  // Shown as a check mark on the sub-menu's own entry.
  bool is_checked() const { return _checked_flag; }
  void set_check(bool checked_flag) { _checked_flag = checked_flag; }

private:
  std::vector<MenuNodeInterface *> _child_arr;
  bool _checked_flag = false;
};

} // namespace sperl
