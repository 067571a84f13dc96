#include "sperl/CtrlGroupItem.h"

#include "sperl/ControlInterface.h"
#include "sperl/MessagesDown.h"
#include "sperl/MessagesUp.h"

#include <algorithm>
#include <cstdint>

namespace sperl {

namespace {

constexpr std::int32_t UNPLACED = -2147483647 - 1;

} // namespace

void CtrlGroupItem::place(ControlInterface &ctrl) const {
  const Coord2D &o = get_coord();
  if (o._x == UNPLACED || o._y == UNPLACED) {
    return;
  }
  const Coord2D &rel = ctrl.get_rel_coord();
  ctrl.refresh_coord(Coord2D(o._x + rel._x, o._y + rel._y));
}

int CtrlGroupItem::push_back(ControlInterface &ctrl) {
  ctrl.set_group(*this);
  _ctrl_arr.push_back(&ctrl);
  _ctrl_changed_flag = true;
  place(ctrl);
  ShowObject msg(Rect::whole_area(), is_shown());
  ctrl.send_message(msg);
  return get_nbr_controls();
}

int CtrlGroupItem::push_back(CtrlGroupItem &group) {
  _group_arr.push_back(&group);
  _group_changed_flag = true;
  group.set_father(this);
  if (get_coord()._x != UNPLACED) {
    group.refresh_coord(get_coord());
  }
  ShowObject msg(Rect::whole_area(), is_shown());
  group.send_message(msg);
  return static_cast<int>(_group_arr.size());
}

int CtrlGroupItem::erase(int index) {
  if (index < 0 || index >= get_nbr_controls()) {
    return -1;
  }
  ControlInterface &ctrl = *_ctrl_arr[static_cast<std::size_t>(index)];
  ShowObject msg(Rect::whole_area(), false);
  ctrl.send_message(msg);
  ctrl.remove_from_group();
  // The hide may have changed the list.
  const int pos = find_ctrl(ctrl);
  if (pos >= 0) {
    _ctrl_arr.erase(_ctrl_arr.begin() + pos);
  }
  _ctrl_changed_flag = true;
  return 0;
}

int CtrlGroupItem::erase(const ControlInterface &ctrl) { return erase(find_ctrl(ctrl)); }

int CtrlGroupItem::erase(const CtrlGroupItem &group) {
  const auto it = std::find(_group_arr.begin(), _group_arr.end(), &group);
  if (it == _group_arr.end()) {
    return -1;
  }
  CtrlGroupItem &g = **it;
  _group_arr.erase(it);
  _group_changed_flag = true;
  ShowObject msg(Rect::whole_area(), false);
  g.send_message(msg);
  refresh_child_coord();
  return 0;
}

int CtrlGroupItem::find_ctrl(const ControlInterface &ctrl) const {
  const auto it = std::find(_ctrl_arr.begin(), _ctrl_arr.end(), &ctrl);
  return it == _ctrl_arr.end() ? -1 : static_cast<int>(it - _ctrl_arr.begin());
}

void CtrlGroupItem::invalidate() {
  if (!is_shown()) {
    return;
  }
  _ctrl_changed_flag = false;
  for (std::size_t i = 0; i < _ctrl_arr.size() && !_ctrl_changed_flag; ++i) {
    _ctrl_arr[i]->refresh_display();
  }
  _group_changed_flag = false;
  for (std::size_t i = 0; i < _group_arr.size() && !_group_changed_flag; ++i) {
    _group_arr[i]->invalidate();
  }
}

void CtrlGroupItem::invalidate_area() {
  if (!is_shown()) {
    return;
  }
  invalidate_all();
  invalidate();
}

void CtrlGroupItem::refresh_coord(const Coord2D &coord) {
  SPTreeNodeInterface::refresh_coord(coord);
  for (CtrlGroupItem *group_ptr : _group_arr) {
    group_ptr->refresh_coord(coord);
  }
  for (ControlInterface *ctrl_ptr : _ctrl_arr) {
    place(*ctrl_ptr);
  }
}

bool CtrlGroupItem::is_addressed(const ControlInterface &ctrl, const Rect &dest) const {
  if (dest._right == dest._left && dest._down == dest._up) {
    return ctrl.check_point(Coord2D(dest._left, dest._up));
  }
  const Rect &b = ctrl.get_box();
  const Coord2D &o = get_coord();
  const Coord2D &rel = ctrl.get_rel_coord();
  // 64-bit: an unset box holds the most negative coordinates.
  const std::int64_t dx = static_cast<std::int64_t>(o._x) + rel._x;
  const std::int64_t dy = static_cast<std::int64_t>(o._y) + rel._y;
  return b._left + dx < dest._right && dest._left < b._right + dx && b._up + dy < dest._down &&
         dest._up < b._down + dy;
}

int CtrlGroupItem::send_bottom_to_top(MessageInterface &msg, const Rect &dest) {
  _group_changed_flag = false;
  for (std::size_t i = 0; i < _group_arr.size() && !_group_changed_flag; ++i) {
    const int ret = _group_arr[i]->send_message(msg);
    if (ret != 0) {
      return ret;
    }
  }
  _ctrl_changed_flag = false;
  for (std::size_t i = 0; i < _ctrl_arr.size() && !_ctrl_changed_flag; ++i) {
    ControlInterface &ctrl = *_ctrl_arr[i];
    if (is_addressed(ctrl, dest)) {
      const int ret = ctrl.send_message(msg);
      if (ret != 0) {
        return ret;
      }
    }
  }
  return 0;
}

int CtrlGroupItem::send_top_to_bottom(MessageInterface &msg, const Rect &dest) {
  _ctrl_changed_flag = false;
  for (std::size_t i = _ctrl_arr.size(); i > 0 && !_ctrl_changed_flag; --i) {
    ControlInterface &ctrl = *_ctrl_arr[i - 1];
    if (is_addressed(ctrl, dest)) {
      const int ret = ctrl.send_message(msg);
      if (ret != 0) {
        return ret;
      }
    }
  }
  _group_changed_flag = false;
  for (std::size_t i = _group_arr.size(); i > 0 && !_group_changed_flag; --i) {
    const int ret = _group_arr[i - 1]->send_message(msg);
    if (ret != 0) {
      return ret;
    }
  }
  return 0;
}

int CtrlGroupItem::do_send_message(MessageInterface &msg) {
  auto *down_ptr = dynamic_cast<MessageDown *>(&msg);
  if (down_ptr == nullptr) {
    return 0;
  }
  const Rect dest = down_ptr->get_dest_rect();
  if (dynamic_cast<MouseMessage *>(&msg) != nullptr) {
    return send_top_to_bottom(msg, dest);
  }
  return send_bottom_to_top(msg, dest);
}

} // namespace sperl
