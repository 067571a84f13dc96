#pragma once

#include "sperl/SPTreeNodeInterface.h"

#include <cstdint>
#include <vector>

namespace sperl {

// An inner node of a layout tree: a column (type 0) or a row (any other
// type) of subdivisions of fixed pixel lengths. It places its children and
// routes down messages only to the subdivisions their rectangle touches.
// Children are not owned. Positions outside the list answer -1.
class SPTreeSplit : public virtual SPTreeNodeInterface {
public:
  enum Type {
    Type_NONE = -1,
    Type_VERTICAL = 0,
    Type_HORIZONTAL = 1
  };

  class SPTreeSubdiv {
  public:
    SPTreeNodeInterface *_node_ptr = nullptr;
    std::int32_t _length = 0;
  };

  SPTreeSplit() = default;
  explicit SPTreeSplit(int type) : _type(type) {}

  // The new number of subdivisions.
  int push_back(SPTreeNodeInterface &node, std::int32_t length);
  int insert(SPTreeNodeInterface &node, std::int32_t length, int index);
  // Switches a panel: the old node is hidden and loses its father.
  int change(SPTreeNodeInterface &node, std::int32_t length, int index);
  int erase(int index);

  int get_type() const { return _type; }
  // Used by the next layout.
  void set_type(int type) { _type = type; }
  int get_nbr_subdivs() const { return static_cast<int>(_subdiv_arr.size()); }
  std::int32_t get_total_offset_to(int index) const;
  // The subdivision under p along the split's axis; before the start 0,
  // past the last boundary the last one.
  int get_subdiv_index_by_coord(const Coord2D &p) const;

  void refresh_coord(const Coord2D &coord) override;

protected:
  int do_send_message(MessageInterface &msg) override;

private:
  void show_child(SPTreeNodeInterface &node, bool shown_flag);

  int _type = Type_NONE;
  std::vector<SPTreeSubdiv> _subdiv_arr;
  bool _changed_flag = false;
};

class BackgroundSplit : public BackgroundNodeInterface, public SPTreeSplit {
public:
  BackgroundSplit() = default;
  explicit BackgroundSplit(int type) : SPTreeSplit(type) {}
};

class CtrlGroupSplit : public CtrlGroupNodeInterface, public SPTreeSplit {
public:
  CtrlGroupSplit() = default;
  explicit CtrlGroupSplit(int type) : SPTreeSplit(type) {}
};

} // namespace sperl
