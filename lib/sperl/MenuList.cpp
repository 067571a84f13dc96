#include "sperl/MenuList.h"

#include <algorithm>
#include <stdexcept>

namespace sperl {

MenuNodeInterface &MenuList::use_node(int pos) {
  if (pos < 0 || pos >= get_size()) {
    throw std::out_of_range("sperl::MenuList::use_node() : Position out of range.");
  }
  return *_child_arr[static_cast<std::size_t>(pos)];
}

const MenuNodeInterface &MenuList::use_node(int pos) const { return const_cast<MenuList *>(this)->use_node(pos); }

int MenuList::push_back(MenuNodeInterface &node) {
  _child_arr.push_back(&node);
  return get_size();
}

int MenuList::insert(MenuNodeInterface &node, int pos) {
  pos = std::clamp(pos, 0, get_size());
  _child_arr.insert(_child_arr.begin() + pos, &node);
  return get_size();
}

int MenuList::erase(int pos) {
  if (pos >= 0 && pos < get_size()) {
    _child_arr.erase(_child_arr.begin() + pos);
  }
  return get_size();
}

int MenuList::erase(MenuNodeInterface &node) {
  std::erase(_child_arr, &node);
  return get_size();
}

} // namespace sperl
