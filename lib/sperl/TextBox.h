#pragma once

#include "sperl/ControlInterface.h"
#include "sperl/TextFrame.h"

#include <cstdint>
#include <string>

namespace sperl {

class FontInterface;

// A line of text in a bitmap font over an optional background. Custom
// events: 1 a press (non-editable; data: the MouseClick), 2 a validated
// entry, after the text was stored, 3 and 4 one wheel step up or down
// (once per step). An editable box opens the window's text field over
// itself. Without a font it draws no text.
class TextBox : public ControlInterface {
public:
  TextBox() = default;
  TextBox(const Coord2D &rel_pos, EventListenerInterface *listener_ptr, double val, const Coord2D &size)
      : ControlInterface(rel_pos, listener_ptr, val, size) {}

  void set_background(const Picture &pic) {
    _background = pic;
    _pic_mask |= BIT_BACKGROUND;
  }
  void set_mask(const Picture &pic) {
    _mask = pic;
    _pic_mask |= BIT_MASK;
  }
  // Not owned.
  void set_font(const FontInterface &font) { _font_ptr = &font; }
  // The control's origin seen from the text frame's top-left corner.
  void set_text_hot_point(const Coord2D &hot) { _hot = hot; }
  const Coord2D &get_text_hot_point() const { return _hot; }
  void set_editable_flag(bool flag) { _editable_flag = flag; }
  bool is_editing() const { return _editing_flag; }
  void set_frame_size(const Coord2D &size);
  const Coord2D &get_frame_size() const { return _frame.get_size(); }
  void set_justification(TextFrame::Justification justification);
  TextFrame::Justification get_justification() const { return _frame.get_justification(); }
  // 0x00RRGGBB.
  void set_font_color(long color);
  void set_font_color(int red, int green, int blue);
  long get_font_color() const { return static_cast<long>(_frame.get_font_color()); }
  void set_text(const char *text_0);
  const std::string &get_text() const { return _frame.get_text(); }
  void set_legend(const char *legend_0) { _legend = legend_0 != nullptr ? legend_0 : ""; }
  const std::string &get_legend() const { return _legend; }
  // 0 when the window opened the field, else its answer.
  int begin_editing();

  void stop_user_action() override;

protected:
  int redraw(Redraw &msg) override;
  int mouse_click(MouseClick &msg) override;
  int text_input_finished(TextInputFinished &msg) override;
  int mouse_wheel_move(MouseWheelMove &msg) override;

private:
  enum : unsigned {
    BIT_BACKGROUND = 1,
    BIT_MASK = 2
  };

  Picture _background;
  Picture _mask;
  unsigned _pic_mask = 0;
  Coord2D _hot;
  TextFrame _frame;
  std::string _legend;
  const FontInterface *_font_ptr = nullptr;
  bool _editable_flag = false;
  bool _editing_flag = false;
};

} // namespace sperl
