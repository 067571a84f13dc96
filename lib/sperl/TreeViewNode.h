#pragma once

#include "basic/SharedPtr.h"

#include <string>
#include <vector>

namespace sperl {

class KeyPressed;
class MouseClick;

// A node of the tree a TreeView shows. Children are shared; the custom
// pointer belongs to the tree's user. Colour 0xRRGGBB.
class TreeViewNode {
public:
  using ChildList = std::vector<basic::SharedPtr<TreeViewNode>>;

  virtual ~TreeViewNode() = default;

  void set_text(const char *text_0) { _text = text_0 != nullptr ? text_0 : ""; }
  const std::string &get_text() const { return _text; }
  void set_custom_ptr(void *ptr) { _custom_ptr = ptr; }
  void *get_custom_ptr() const { return _custom_ptr; }
  void set_color(long color) { _color = color; }
  long get_color() const { return _color; }
  void select(bool flag) { _selected_flag = flag; }
  bool is_selected() const { return _selected_flag; }
  void expand(bool flag) { _expanded_flag = flag; }
  bool is_expanded() const { return _expanded_flag; }
  ChildList &use_child_list() { return _child_list; }
  const ChildList &use_child_list() const { return _child_list; }

  // The node, then every descendant.
  void set_color_rec(long color);
  void select_rec(bool flag);
  void expand_rec(bool flag);

private:
  std::string _text;
  ChildList _child_list;
  void *_custom_ptr = nullptr;
  long _color = 0x808080;
  bool _selected_flag = false;
  bool _expanded_flag = false;
};

// One line of the flattened tree: a node and its depth.
class TreeViewFlatItem {
public:
  virtual ~TreeViewFlatItem() = default;
  void set_data(TreeViewNode &node, int level) {
    _node_ptr = &node;
    _level = level;
  }
  TreeViewNode &use_node() const { return *_node_ptr; }
  int get_indent_lvl() const { return _level; }

private:
  TreeViewNode *_node_ptr = nullptr;
  int _level = 0;
};

// What a TreeView tells its user. index: the line in the flat list.
class TreeViewListenerInterface {
public:
  virtual ~TreeViewListenerInterface() = default;

  void click_on_line(TreeViewNode &node, long index, const MouseClick &click) {
    do_click_on_line(node, index, click);
  }
  // Before the node folds or unfolds.
  void toggle_folding_pre(TreeViewNode &node, long index, const MouseClick &click, bool will_expand) {
    do_toggle_folding_pre(node, index, click, will_expand);
  }
  int key_pressed(KeyPressed &key) { return do_key_pressed(key); }

protected:
  virtual void do_click_on_line(TreeViewNode &node, long index, const MouseClick &click) = 0;
  virtual void do_toggle_folding_pre(TreeViewNode &node, long index, const MouseClick &click, bool will_expand) = 0;
  virtual int do_key_pressed(KeyPressed &key) = 0;
};

} // namespace sperl
