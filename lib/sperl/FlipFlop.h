#pragma once

#include "sperl/ControlInterface.h"
#include "sperl/FrameArray.h"
#include "sperl/Highlight.h"

#include <cstdint>

namespace sperl {

// A two-state toggle: a press writes 1 - round(value) through the
// listeners; the frames show the state, with an optional animated
// transition (also for changes from outside with the undirected flag).
class FlipFlop : public ControlInterface, public HighlightMixin {
public:
  FlipFlop() = default;
  FlipFlop(const Coord2D &rel_pos, EventListenerInterface *listener_ptr, double val, const Coord2D &size)
      : ControlInterface(rel_pos, listener_ptr, val, size), _last_val(static_cast<float>(get_val())) {}

  void set_graduation_pic(const Picture &pic) { set_pic(_graduation, BIT_GRADUATION, pic); }
  void remove_graduation_pic() { _pic_mask &= ~BIT_GRADUATION; }
  void set_selection_pic(const Picture &pic) { set_pic(_selection, BIT_SELECTION, pic); }
  void remove_selection_pic() { _pic_mask &= ~BIT_SELECTION; }
  void set_top_pic(const Picture &pic) { set_pic(_top, BIT_TOP, pic); }
  void remove_top_pic() {
    _pic_mask &= ~BIT_TOP;
    _top = Picture();
  }
  void set_button_pic(int frame, const Picture &pic) { _frame_arr.set(frame, pic); }
  void remove_button_pic(int frame) { _frame_arr.remove(frame); }
  // At least 1.
  void set_nbr_button_frames(int n) { _frame_arr.resize(n); }
  // Seconds; below 1e-9 no animation.
  void set_transition_time(double t) { _transition_time = t; }
  void set_top_alpha(float alpha) { _top_alpha = alpha; }
  void set_transparency(float transparency);
  void set_undirect_anim_flag(bool flag) { _undirected_flag = flag; }
  void start_anim();
  double get_display_pos() const { return _display_pos; }
  std::int32_t get_timer_id() const { return _timer_id; }

  void stop_user_action() override;

protected:
  void do_activate(bool flag) override;
  void do_highlight(int channel, float val) override;
  int redraw(Redraw &msg) override;
  int mouse_click(MouseClick &msg) override;
  int notify(Notify &msg) override;

private:
  enum : unsigned {
    BIT_GRADUATION = 1,
    BIT_TOP = 2,
    BIT_SELECTION = 4
  };

  void set_pic(Picture &dest, unsigned bit, const Picture &pic) {
    dest = pic;
    _pic_mask |= bit;
  }
  bool has(unsigned bit) const { return (_pic_mask & bit) != 0; }

  Picture _graduation;
  Picture _top;
  Picture _selection;
  unsigned _pic_mask = 0;
  FrameArray _frame_arr{2, 1};
  double _transition_time = 0;
  double _anim_start = 0;
  double _display_pos = 0;
  float _top_alpha = 0;
  float _transparency = 1.0f;
  bool _undirected_flag = false;
  float _last_val = 0;
  std::int32_t _timer_id = -1;
};

} // namespace sperl
