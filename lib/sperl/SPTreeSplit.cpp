#include "sperl/SPTreeSplit.h"

#include "sperl/MessagesDown.h"

#include <algorithm>
#include <limits>

namespace sperl {

namespace {

std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

} // namespace

void SPTreeSplit::show_child(SPTreeNodeInterface &node, bool shown_flag) {
  ShowObject show(Rect::whole_area(), shown_flag);
  node.send_message(show);
}

int SPTreeSplit::push_back(SPTreeNodeInterface &node, std::int32_t length) {
  return insert(node, length, get_nbr_subdivs());
}

int SPTreeSplit::insert(SPTreeNodeInterface &node, std::int32_t length, int index) {
  if (index < 0 || index > get_nbr_subdivs()) {
    return -1;
  }
  node.set_father(this);
  _subdiv_arr.insert(_subdiv_arr.begin() + index, SPTreeSubdiv{&node, length});
  refresh_child_coord();
  show_child(node, is_shown());
  _changed_flag = true;
  return get_nbr_subdivs();
}

int SPTreeSplit::change(SPTreeNodeInterface &node, std::int32_t length, int index) {
  if (index < 0 || index >= get_nbr_subdivs()) {
    return -1;
  }
  SPTreeSubdiv &subdiv = _subdiv_arr[static_cast<std::size_t>(index)];
  show_child(*subdiv._node_ptr, false);
  subdiv._node_ptr->set_father(nullptr);
  subdiv._node_ptr = &node;
  subdiv._length = length;
  node.set_father(this);
  refresh_child_coord();
  show_child(node, is_shown());
  return 0;
}

int SPTreeSplit::erase(int index) {
  if (index < 0 || index >= get_nbr_subdivs()) {
    return -1;
  }
  show_child(*_subdiv_arr[static_cast<std::size_t>(index)]._node_ptr, false);
  _subdiv_arr.erase(_subdiv_arr.begin() + index);
  refresh_child_coord();
  _changed_flag = true;
  return 0;
}

std::int32_t SPTreeSplit::get_total_offset_to(int index) const {
  std::int64_t total = 0;
  const int end = std::clamp(index, 0, get_nbr_subdivs());
  for (int i = 0; i < end; ++i) {
    total += _subdiv_arr[static_cast<std::size_t>(i)]._length;
  }
  return clamp32(total);
}

int SPTreeSplit::get_subdiv_index_by_coord(const Coord2D &p) const {
  const int n = get_nbr_subdivs();
  const bool vertical_flag = _type == Type_VERTICAL;
  const std::int64_t c = vertical_flag ? p._y : p._x;
  std::int64_t boundary = vertical_flag ? get_coord()._y : get_coord()._x;
  for (int i = 0; i < n - 1; ++i) {
    boundary += _subdiv_arr[static_cast<std::size_t>(i)]._length;
    if (boundary > c) {
      return i;
    }
  }
  return std::max(n - 1, 0);
}

void SPTreeSplit::refresh_coord(const Coord2D &coord) {
  SPTreeNodeInterface::refresh_coord(coord);
  std::int64_t pen_x = coord._x;
  std::int64_t pen_y = coord._y;
  const bool vertical_flag = _type == Type_VERTICAL;
  for (const SPTreeSubdiv &subdiv : _subdiv_arr) {
    subdiv._node_ptr->refresh_coord(Coord2D(clamp32(pen_x), clamp32(pen_y)));
    (vertical_flag ? pen_y : pen_x) += subdiv._length;
  }
  const Rect &old = get_area();
  set_area(vertical_flag ? Rect(coord._x, coord._y, old._right, clamp32(pen_y))
                         : Rect(coord._x, coord._y, clamp32(pen_x), old._down));
}

int SPTreeSplit::do_send_message(MessageInterface &msg) {
  auto *down_ptr = dynamic_cast<MessageDown *>(&msg);
  if (down_ptr == nullptr || _subdiv_arr.empty()) {
    return 0;
  }
  const Rect &dest = down_ptr->get_dest_rect();
  const int first = get_subdiv_index_by_coord(Coord2D(dest._left, dest._up));
  const int last = get_subdiv_index_by_coord(Coord2D(dest._right, dest._down));
  _changed_flag = false;
  for (int i = first; i <= last && i < get_nbr_subdivs(); ++i) {
    _subdiv_arr[static_cast<std::size_t>(i)]._node_ptr->send_message(msg);
    if (_changed_flag) {
      break;
    }
  }
  return 0;
}

} // namespace sperl
