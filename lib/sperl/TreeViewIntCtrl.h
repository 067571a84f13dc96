#pragma once

#include "sperl/ControlInterface.h"
#include "sperl/PicData.h"
#include "sperl/PictureDrawable.h"
#include "sperl/TextFrame.h"

#include "basic/SharedPtr.h"

#include <vector>

namespace sperl {

class FontInterface;
class TreeView;
class TreeViewFlatItem;
class TreeViewIntCtrl;

// One visible line of a tree view: selection band, fold box and text, the
// text indented by the item's level.
class TreeViewIntCtrlLine {
public:
  enum Hit {
    // On the text.
    Hit_TEXT = 0,
    // Left of the text, where the fold box is.
    Hit_FOLD
  };

  virtual ~TreeViewIntCtrlLine() = default;

  void set_ctrl(TreeViewIntCtrl &ctrl) { _ctrl_ptr = &ctrl; }
  void set_data(const TreeViewFlatItem &item);
  void clear() { _set_flag = false; }
  bool is_set() const { return _set_flag; }
  void update_layout();
  // p in line coordinates.
  Hit get_hit(const Coord2D &p) const;
  // rect: the buffer's area in line coordinates.
  void redraw(RenderingBufferInterface &buf, const Rect &rect) const;
  const TextFrame &use_text_frame() const { return _frame; }
  bool has_fold_box() const { return _fold_box_flag; }
  int get_text_x() const { return _text_x; }

private:
  TextFrame _frame;
  TreeViewIntCtrl *_ctrl_ptr = nullptr;
  int _level = 0;
  int _text_x = 0;
  bool _fold_box_flag = false;
  bool _expanded_flag = false;
  bool _set_flag = false;
  bool _selected_flag = false;
};

// The list part of a tree view: as many lines as its height holds.
class TreeViewIntCtrl : public ControlInterface {
public:
  explicit TreeViewIntCtrl(TreeView &view);

  // Not owned.
  void set_font(const FontInterface &font) { _font_ptr = &font; }
  const FontInterface *use_font() const { return _font_ptr; }
  // Pixels per line, 1 at least (a smaller spacing is refused).
  void set_line_spacing(int spacing);
  int get_line_spacing() const { return _line_spacing; }
  void set_indent_width(int width);
  int get_indent_width() const { return _indent_width; }
  void set_expand_pic(const Picture &folded, const Picture &expanded);
  const Picture &use_folded_pic() const { return _folded_pic; }
  const Picture &use_expanded_pic() const { return _expanded_pic; }
  const Picture &use_selection_pic() const { return _selection_pic; }
  // 0xRRGGBB.
  void set_selection_color(long color);
  void set_size(const Coord2D &size);
  const Coord2D &use_size() const { return _size; }
  int get_nbr_lines() const { return static_cast<int>(_line_arr.size()); }
  const TreeViewIntCtrlLine &use_line(int index) const { return _line_arr[static_cast<std::size_t>(index)]; }
  // Line i shows item first + i, or nothing.
  void refresh_item_list(const std::vector<TreeViewFlatItem> &list, long first);
  void update_line_list();
  void update_line_layout();
  void update_selection_pic();

protected:
  int redraw(Redraw &msg) override;
  int mouse_click(MouseClick &msg) override;
  int mouse_wheel_move(MouseWheelMove &msg) override;

private:
  using SelectionBuffer = PictureDrawableTpl<AlphaPicData24>;

  TreeView &_view;
  std::vector<TreeViewIntCtrlLine> _line_arr;
  Coord2D _size{100, 100};
  Picture _folded_pic;
  Picture _expanded_pic;
  Picture _selection_pic;
  basic::SharedPtr<SelectionBuffer> _selection_buf;
  const FontInterface *_font_ptr = nullptr;
  int _line_spacing = 12;
  int _indent_width = 0;
  long _selection_color = 0;
};

} // namespace sperl
