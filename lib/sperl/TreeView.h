#pragma once

#include "sperl/EventListenerInterface.h"
#include "sperl/ScrollBar.h"
#include "sperl/TreeViewIntCtrl.h"
#include "sperl/TreeViewNode.h"

#include "basic/SharedPtr.h"

#include <algorithm>
#include <vector>

namespace sperl {

class CtrlGroupItem;
class FontInterface;
class KeyPressed;
class MouseClick;

// A tree browser, not a control: it flattens a tree of nodes into lines
// (expanded nodes show their children one level deeper; in flat mode only
// the leaves, all at level 0), shows a page of them in its list control
// with a vertical scroll bar, and tells its listener about clicks, folding
// and keys. It owns both controls and puts them into a group; the tree is
// held through its root. A null root shows one red line.
class TreeView {
public:
  TreeView();
  virtual ~TreeView();
  TreeView(const TreeView &) = delete;
  TreeView &operator=(const TreeView &) = delete;

  // Not owned.
  void set_listener(TreeViewListenerInterface *listener_ptr) { _listener_ptr = listener_ptr; }
  ScrollBar &use_scrollbar() { return _sbar; }
  TreeViewIntCtrl &use_list_ctrl() { return _list_ctrl; }
  bool is_flat_mode() const { return _flat_flag; }
  void set_flat_mode(bool flag) { _flat_flag = flag; }
  long get_view_pos() const { return _view_pos; }
  // Clamped to [0, get_max_view_pos()].
  void set_view_pos(long pos);
  long get_page_len() const { return _page_len; }
  void set_unit_len(long len) { _unit_len = len; }
  long get_unit_len() const { return _unit_len; }
  long get_list_len() const { return static_cast<long>(_flat_arr.size()); }
  long get_max_view_pos() const { return std::max(0L, get_list_len() - _page_len); }
  // Null outside the list; valid until the next update_tree.
  TreeViewNode *use_node_from_list_pos(long pos);
  const TreeViewNode *use_node_from_list_pos(long pos) const;

  void set_tree(basic::SharedPtr<TreeViewNode> root);
  void remove_tree();
  void update_tree();
  void update_display();
  void refresh_display(bool rebuild);

  void set_rel_coord(const Coord2D &pos);
  void set_size(const Coord2D &size);
  // The scroll bar's place relative to the view.
  void set_scrollbar_pos(const Coord2D &offset);
  // A spacing below 1 is refused.
  void set_text_info(const FontInterface &font, int line_spacing, long selection_color);
  void set_open_pic(const Picture &folded, const Picture &expanded, int indent_width);

  // Not owned; the controls leave the former group first.
  void attach_to_group(CtrlGroupItem &group);
  void attach_controls();
  void attach_controls_now() { attach_controls(); }
  void remove_controls();
  void remove_controls_now() { remove_controls(); }
  void remove_from_group();

  void click_on_line(long line, const MouseClick &click);
  void toggle_folding(long line, const MouseClick &click);
  int key_pressed(KeyPressed &key);

  void add_node_tree(TreeViewNode &node, int level);
  void add_node_flat(TreeViewNode &node);

private:
  // Turns scroll bar events into view positions.
  class SBarListener : public DefaultEventListener {
  public:
    explicit SBarListener(TreeView &view) : _view(view) {}
    void send_custom_event(long code, void *data_ptr) override;

  private:
    TreeView &_view;
  };

  void add_leaves(TreeViewNode &node, bool root_flag);

  TreeViewListenerInterface *_listener_ptr = nullptr;
  Coord2D _rel_pos;
  Coord2D _size{200, 200};
  basic::SharedPtr<TreeViewNode> _root;
  TreeViewIntCtrl _list_ctrl{*this};
  ScrollBar _sbar;
  Coord2D _sbar_offset{20, 180};
  CtrlGroupItem *_group_ptr = nullptr;
  std::vector<TreeViewFlatItem> _flat_arr;
  long _view_pos = 0;
  long _page_len = 0;
  long _unit_len = 1;
  SBarListener _sbar_listener{*this};
  bool _flat_flag = false;
};

} // namespace sperl
