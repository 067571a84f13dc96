#pragma once

#include "sperl/SPTreeNodeInterface.h"

#include <vector>

namespace sperl {

class ControlInterface;

// A leaf of the control-group tree: controls (later ones on top) and
// sub-groups (under the controls), none of them owned. Mouse messages go top
// to bottom and stop at the first non-zero answer; other down messages go
// bottom to top. A walk stops when the list it walks changes.
class CtrlGroupItem : public CtrlGroupNodeInterface {
public:
  // The number of controls, or of sub-groups.
  int push_back(ControlInterface &ctrl);
  int push_back(CtrlGroupItem &group);
  // 0, or -1 when not held.
  int erase(int index);
  int erase(const ControlInterface &ctrl);
  int erase(const CtrlGroupItem &group);
  int find_ctrl(const ControlInterface &ctrl) const;
  int get_nbr_controls() const { return static_cast<int>(_ctrl_arr.size()); }

  // Every control refreshes its display, then every sub-group; when shown.
  void invalidate();
  void invalidate_area();

  void refresh_coord(const Coord2D &coord) override;

protected:
  int do_send_message(MessageInterface &msg) override;

private:
  bool is_addressed(const ControlInterface &ctrl, const Rect &dest) const;
  int send_bottom_to_top(MessageInterface &msg, const Rect &dest);
  int send_top_to_bottom(MessageInterface &msg, const Rect &dest);
  void place(ControlInterface &ctrl) const;

  std::vector<CtrlGroupItem *> _group_arr;
  std::vector<ControlInterface *> _ctrl_arr;
  bool _ctrl_changed_flag = false;
  bool _group_changed_flag = false;
};

} // namespace sperl
