#pragma once

#include "sperl/ControlInterface.h"
#include "sperl/FrameArray.h"
#include "sperl/Highlight.h"

namespace sperl {

// An n-position selector: each position's picture is also its hit zone; a
// press on position i writes i / (n - 1) and holds the mouse until release.
// Two positions at least.
class Switch : public ControlInterface, public HighlightMixin {
public:
  Switch() = default;
  Switch(const Coord2D &rel_pos, EventListenerInterface *listener_ptr, double val, const Coord2D &size)
      : ControlInterface(rel_pos, listener_ptr, val, size) {}

  void set_graduation_pic(const Picture &pic) { set_pic(_graduation, BIT_GRADUATION, pic); }
  void remove_graduation_pic() { _pic_mask &= ~BIT_GRADUATION; }
  void set_selection_pic(const Picture &pic) { set_pic(_selection, BIT_SELECTION, pic); }
  void remove_selection_pic() { _pic_mask &= ~BIT_SELECTION; }
  void set_button_pic(int position, const Picture &pic) { _frame_arr.set(position, pic); }
  void remove_button_pic(int position) { _frame_arr.remove(position); }
  // Below 2, 2.
  void set_nbr_buttons(int n) { _frame_arr.resize(n); }
  int get_nbr_buttons() const { return _frame_arr.size(); }

  void stop_user_action() override;

protected:
  void do_activate(bool flag) override;
  void do_highlight(int channel, float val) override;
  int redraw(Redraw &msg) override;
  int mouse_click(MouseClick &msg) override;
  int mouse_capture_lost(MouseCaptureLost &msg) override;

private:
  enum : unsigned {
    BIT_GRADUATION = 1,
    BIT_SELECTION = 2
  };

  void set_pic(Picture &dest, unsigned bit, const Picture &pic) {
    dest = pic;
    _pic_mask |= bit;
  }
  bool has(unsigned bit) const { return (_pic_mask & bit) != 0; }

  Picture _graduation;
  Picture _selection;
  unsigned _pic_mask = 0;
  FrameArray _frame_arr{2, 2};
  bool _capture_flag = false;
};

} // namespace sperl
