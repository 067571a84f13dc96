#include "sperl/TreeViewIntCtrl.h"

#include "sperl/FontInterface.h"
#include "sperl/MessagesDown.h"
#include "sperl/ScrollBar.h"
#include "sperl/TreeView.h"
#include "sperl/TreeViewNode.h"

#include <algorithm>

namespace sperl {

void TreeViewIntCtrlLine::set_data(const TreeViewFlatItem &item) {
  const TreeViewNode &node = item.use_node();
  _level = item.get_indent_lvl();
  _frame.set_text(node.get_text().c_str());
  _frame.set_font_color(static_cast<std::uint32_t>(node.get_color()));
  _selected_flag = node.is_selected();
  _fold_box_flag = !node.use_child_list().empty() && _level > 0;
  _expanded_flag = node.is_expanded();
  _set_flag = true;
  update_layout();
}

void TreeViewIntCtrlLine::update_layout() {
  if (_ctrl_ptr == nullptr) {
    return;
  }
  const int width = _ctrl_ptr->use_size()._x;
  _text_x = std::min(width, _ctrl_ptr->get_indent_width() * _level);
  _frame.set_size(Coord2D(width - _text_x, _ctrl_ptr->get_line_spacing()));
}

TreeViewIntCtrlLine::Hit TreeViewIntCtrlLine::get_hit(const Coord2D &p) const {
  return p._x < _text_x ? Hit_FOLD : Hit_TEXT;
}

void TreeViewIntCtrlLine::redraw(RenderingBufferInterface &buf, const Rect &rect) const {
  if (!_set_flag || _ctrl_ptr == nullptr) {
    return;
  }
  if (_selected_flag) {
    _ctrl_ptr->use_selection_pic().blit(rect, buf);
  }
  const Rect text_rect(rect._left - _text_x, rect._up, rect._right - _text_x, rect._down);
  if (_fold_box_flag) {
    (_expanded_flag ? _ctrl_ptr->use_expanded_pic() : _ctrl_ptr->use_folded_pic()).blit(text_rect, buf);
  }
  if (_ctrl_ptr->use_font() != nullptr) {
    _ctrl_ptr->use_font()->print(text_rect, buf, _frame);
  }
}

TreeViewIntCtrl::TreeViewIntCtrl(TreeView &view)
    : ControlInterface(Coord2D(0, 0), nullptr, 0.0, Coord2D(100, 100)), _view(view) {
  update_line_list();
  update_selection_pic();
}

void TreeViewIntCtrl::set_line_spacing(int spacing) {
  if (spacing >= 1) {
    _line_spacing = spacing;
    update_line_list();
  }
}

void TreeViewIntCtrl::set_indent_width(int width) {
  _indent_width = width;
  update_line_layout();
}

void TreeViewIntCtrl::set_expand_pic(const Picture &folded, const Picture &expanded) {
  _folded_pic = folded;
  _expanded_pic = expanded;
}

void TreeViewIntCtrl::set_selection_color(long color) {
  _selection_color = color;
  update_selection_pic();
}

void TreeViewIntCtrl::set_size(const Coord2D &size) {
  _size = size;
  set_box(Rect(0, 0, size._x, size._y));
  update_line_list();
  update_selection_pic();
}

void TreeViewIntCtrl::update_line_list() {
  const int n = std::max(_size._y, 0) / _line_spacing;
  _line_arr.resize(static_cast<std::size_t>(n));
  for (TreeViewIntCtrlLine &line : _line_arr) {
    line.set_ctrl(*this);
  }
  update_line_layout();
}

void TreeViewIntCtrl::update_line_layout() {
  for (TreeViewIntCtrlLine &line : _line_arr) {
    line.update_layout();
  }
}

void TreeViewIntCtrl::update_selection_pic() {
  basic::SharedPtr<SelectionBuffer> buf(new SelectionBuffer(Coord2D(_size._x, _line_spacing)));
  const auto c = static_cast<unsigned long>(_selection_color);
  buf->fill(AlphaRGB{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                     static_cast<std::uint8_t>(c >> 16), 255});
  _selection_pic.set_data(buf->use_pic_data());
  _selection_buf = buf;
}

void TreeViewIntCtrl::refresh_item_list(const std::vector<TreeViewFlatItem> &list, long first) {
  for (int i = 0; i < get_nbr_lines(); ++i) {
    const long index = first + i;
    TreeViewIntCtrlLine &line = _line_arr[static_cast<std::size_t>(i)];
    if (index >= 0 && index < static_cast<long>(list.size())) {
      line.set_data(list[static_cast<std::size_t>(index)]);
    } else {
      line.clear();
    }
  }
  invalidate_all();
}

int TreeViewIntCtrl::redraw(Redraw &msg) {
  const Rect zone = to_local(msg.get_dest_rect());
  for (int i = 0; i < get_nbr_lines(); ++i) {
    const int dy = i * _line_spacing;
    _line_arr[static_cast<std::size_t>(i)].redraw(msg.get_rend_buf_ref(),
                                                  Rect(zone._left, zone._up - dy, zone._right, zone._down - dy));
  }
  return 0;
}

int TreeViewIntCtrl::mouse_click(MouseClick &msg) {
  const Coord2D p = to_local(msg.get_pos());
  // Above the first line is outside, not line 0.
  if (p._y < 0) {
    return 0;
  }
  const int line = p._y / _line_spacing;
  if (line >= get_nbr_lines()) {
    return 0;
  }
  const Coord2D in_line(p._x, p._y % _line_spacing);
  const bool press_flag = msg.get_state() != 0;
  if (_line_arr[static_cast<std::size_t>(line)].get_hit(in_line) == TreeViewIntCtrlLine::Hit_FOLD) {
    if (press_flag) {
      _view.toggle_folding(line, msg);
    }
  } else {
    _view.click_on_line(line, msg);
  }
  return 1;
}

int TreeViewIntCtrl::mouse_wheel_move(MouseWheelMove &msg) { return _view.use_scrollbar().send_message(msg); }

} // namespace sperl
