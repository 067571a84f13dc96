#include "sperl/TreeView.h"

#include "sperl/CtrlGroupItem.h"
#include "sperl/MessagesDown.h"

#include <cmath>

namespace sperl {

TreeView::TreeView() {
  _sbar.set_direction(ScrollBar::Dir_VERTICAL);
  _sbar.set_listener(&_sbar_listener);
  _page_len = _list_ctrl.get_nbr_lines();
  _sbar.set_slider_len(static_cast<double>(_page_len));
}

TreeView::~TreeView() { remove_from_group(); }

void TreeView::SBarListener::send_custom_event(long code, void * /*data_ptr*/) {
  const long r = static_cast<long>(std::floor(_view._sbar.get_slider_pos() + 0.5));
  const long q = std::max(0L, _view._page_len - 1);
  long pos = r;
  switch (code) {
  case 1:
    pos = r - _view._unit_len;
    break;
  case 2:
    pos = r + _view._unit_len;
    break;
  case 3:
    pos = r - q;
    break;
  case 4:
    pos = r + q;
    break;
  default:
    break;
  }
  _view.set_view_pos(pos);
}

void TreeView::set_view_pos(long pos) {
  _view_pos = pos < 0 ? 0 : std::min(pos, get_max_view_pos());
  update_display();
}

TreeViewNode *TreeView::use_node_from_list_pos(long pos) {
  return pos >= 0 && pos < get_list_len() ? &_flat_arr[static_cast<std::size_t>(pos)].use_node() : nullptr;
}

const TreeViewNode *TreeView::use_node_from_list_pos(long pos) const {
  return pos >= 0 && pos < get_list_len() ? &_flat_arr[static_cast<std::size_t>(pos)].use_node() : nullptr;
}

void TreeView::set_tree(basic::SharedPtr<TreeViewNode> root) {
  if (!root) {
    root = basic::SharedPtr<TreeViewNode>(new TreeViewNode);
    root->set_text("*** invalid root directory ***");
    root->set_color(0xFF0000);
  }
  _root = root;
  update_tree();
}

void TreeView::remove_tree() {
  _root.reset();
  _flat_arr.clear();
  update_display();
}

void TreeView::add_node_tree(TreeViewNode &node, int level) {
  TreeViewFlatItem item;
  item.set_data(node, level);
  _flat_arr.push_back(item);
  if (node.is_expanded()) {
    for (basic::SharedPtr<TreeViewNode> &child : node.use_child_list()) {
      if (child) {
        add_node_tree(*child, level + 1);
      }
    }
  }
}

void TreeView::add_node_flat(TreeViewNode &node) { add_leaves(node, true); }

void TreeView::add_leaves(TreeViewNode &node, bool root_flag) {
  if (!root_flag && node.use_child_list().empty()) {
    TreeViewFlatItem item;
    item.set_data(node, 0);
    _flat_arr.push_back(item);
  }
  for (basic::SharedPtr<TreeViewNode> &child : node.use_child_list()) {
    if (child) {
      add_leaves(*child, false);
    }
  }
}

void TreeView::update_tree() {
  if (_root) {
    _flat_arr.clear();
    if (_flat_flag) {
      add_node_flat(*_root);
    } else {
      add_node_tree(*_root, 0);
    }
  }
  _sbar.set_virtual_len(static_cast<double>(get_list_len()));
  update_display();
}

void TreeView::update_display() {
  _view_pos = std::clamp(_view_pos, 0L, get_max_view_pos());
  _sbar.set_slider_pos(static_cast<double>(_view_pos));
  _sbar.set_rel_coord(Coord2D(_rel_pos._x + _sbar_offset._x, _rel_pos._y + _sbar_offset._y));
  _list_ctrl.set_rel_coord(_rel_pos);
  _list_ctrl.refresh_item_list(_flat_arr, _view_pos);
}

void TreeView::refresh_display(bool rebuild) {
  if (rebuild) {
    update_tree();
  } else {
    update_display();
  }
}

void TreeView::set_rel_coord(const Coord2D &pos) {
  _rel_pos = pos;
  update_display();
}

void TreeView::set_size(const Coord2D &size) {
  _size = size;
  _list_ctrl.set_size(size);
  _page_len = _list_ctrl.get_nbr_lines();
  _sbar.set_slider_len(static_cast<double>(_page_len));
  update_display();
}

void TreeView::set_scrollbar_pos(const Coord2D &offset) {
  _sbar_offset = offset;
  update_display();
}

void TreeView::set_text_info(const FontInterface &font, int line_spacing, long selection_color) {
  _list_ctrl.set_font(font);
  _list_ctrl.set_line_spacing(line_spacing);
  _list_ctrl.set_selection_color(selection_color);
  // Another spacing holds another number of lines.
  _page_len = _list_ctrl.get_nbr_lines();
  _sbar.set_slider_len(static_cast<double>(_page_len));
  update_display();
}

void TreeView::set_open_pic(const Picture &folded, const Picture &expanded, int indent_width) {
  _list_ctrl.set_expand_pic(folded, expanded);
  _list_ctrl.set_indent_width(indent_width);
  update_display();
}

void TreeView::attach_to_group(CtrlGroupItem &group) {
  remove_controls();
  _group_ptr = &group;
  update_display();
  attach_controls();
}

void TreeView::attach_controls() {
  if (_group_ptr != nullptr) {
    _group_ptr->push_back(_list_ctrl);
    _group_ptr->push_back(_sbar);
  }
}

void TreeView::remove_controls() {
  if (_group_ptr != nullptr) {
    _group_ptr->erase(_list_ctrl);
    _group_ptr->erase(_sbar);
  }
}

void TreeView::remove_from_group() {
  remove_controls();
  _group_ptr = nullptr;
}

void TreeView::click_on_line(long line, const MouseClick &click) {
  const long index = _view_pos + line;
  if (_listener_ptr != nullptr && index >= 0 && index < get_list_len()) {
    _listener_ptr->click_on_line(_flat_arr[static_cast<std::size_t>(index)].use_node(), index, click);
  }
}

void TreeView::toggle_folding(long line, const MouseClick &click) {
  const long index = _view_pos + line;
  if (index < 0 || index >= get_list_len()) {
    return;
  }
  TreeViewNode &node = _flat_arr[static_cast<std::size_t>(index)].use_node();
  if (_listener_ptr != nullptr) {
    _listener_ptr->toggle_folding_pre(node, index, click, !node.is_expanded());
  }
  node.expand(!node.is_expanded());
  update_tree();
}

int TreeView::key_pressed(KeyPressed &key) { return _listener_ptr != nullptr ? _listener_ptr->key_pressed(key) : 0; }

} // namespace sperl
