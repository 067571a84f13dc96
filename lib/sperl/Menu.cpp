#include "sperl/Menu.h"

#include "sperl/MenuItem.h"
#include "sperl/MenuList.h"

namespace sperl {

namespace {

// A tree that holds itself would send the search round for ever.
constexpr int MAX_DEPTH = 64;

MenuItem *find_item_below(MenuList &list, int id, int depth) {
  if (depth > MAX_DEPTH) {
    return nullptr;
  }
  for (int pos = 0; pos < list.get_size(); ++pos) {
    MenuNodeInterface &node = list.use_node(pos);
    if (auto *sub_ptr = dynamic_cast<MenuList *>(&node)) {
      if (MenuItem *found_ptr = find_item_below(*sub_ptr, id, depth + 1)) {
        return found_ptr;
      }
    } else if (auto *item_ptr = dynamic_cast<MenuItem *>(&node)) {
      if (item_ptr->get_id() == id) {
        return item_ptr;
      }
    }
  }
  return nullptr;
}

} // namespace

MenuItem *Menu::find_item(MenuList &list, int id) { return find_item_below(list, id, 0); }

} // namespace sperl
