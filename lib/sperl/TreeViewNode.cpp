#include "sperl/TreeViewNode.h"

namespace sperl {

void TreeViewNode::set_color_rec(long color) {
  _color = color;
  for (basic::SharedPtr<TreeViewNode> &child : _child_list) {
    if (child) {
      child->set_color_rec(color);
    }
  }
}

void TreeViewNode::select_rec(bool flag) {
  _selected_flag = flag;
  for (basic::SharedPtr<TreeViewNode> &child : _child_list) {
    if (child) {
      child->select_rec(flag);
    }
  }
}

void TreeViewNode::expand_rec(bool flag) {
  _expanded_flag = flag;
  for (basic::SharedPtr<TreeViewNode> &child : _child_list) {
    if (child) {
      child->expand_rec(flag);
    }
  }
}

} // namespace sperl
