#pragma once

#include "sperl/ControlInterface.h"
#include "sperl/FrameArray.h"

#include <cstdint>

namespace sperl {

// A momentary button: reports a click to its listeners as custom event 0
// (data: the MouseClick), on press or on release, and plays a short press
// animation over its frames (frame 0 at rest, the last one pressed).
class PushButton : public ControlInterface {
public:
  PushButton() = default;
  PushButton(const Coord2D &rel_pos, EventListenerInterface *listener_ptr, double val, const Coord2D &size)
      : ControlInterface(rel_pos, listener_ptr, val, size) {}

  void set_graduation_pic(const Picture &pic) { set_pic(_graduation, BIT_GRADUATION, pic); }
  void remove_graduation_pic() { _pic_mask &= ~BIT_GRADUATION; }
  void set_selection_pic(const Picture &pic) { set_pic(_selection, BIT_SELECTION, pic); }
  void remove_selection_pic() { _pic_mask &= ~BIT_SELECTION; }
  void set_top_pic(const Picture &pic) { set_pic(_top, BIT_TOP, pic); }
  void remove_top_pic() { _pic_mask &= ~BIT_TOP; }
  void set_button_pic(int frame, const Picture &pic) { _frame_arr.set(frame, pic); }
  void remove_button_pic(int frame) { _frame_arr.remove(frame); }
  // At least 1.
  void set_nbr_button_frames(int n) { _frame_arr.resize(n); }
  // Seconds; below 1e-9 no animation.
  void set_transition_time(double t) { _transition_time = t; }
  void show_top_pic(bool flag);
  void set_disabled_transparency(float alpha) { _disabled_alpha = alpha; }
  void set_event_on_press(bool flag) { _event_on_press_flag = flag; }
  // 0 at rest, 1 fully pressed.
  double get_anim_pos() const { return _anim_pos; }
  std::int32_t get_timer_id() const { return _timer_id; }

  void stop_user_action() override;

protected:
  void do_activate(bool flag) override;
  int redraw(Redraw &msg) override;
  int mouse_click(MouseClick &msg) override;
  int notify(Notify &msg) override;

private:
  enum : unsigned {
    BIT_GRADUATION = 1,
    BIT_SELECTION = 2,
    BIT_TOP = 4
  };

  void set_pic(Picture &dest, unsigned bit, const Picture &pic) {
    dest = pic;
    _pic_mask |= bit;
  }
  bool has(unsigned bit) const { return (_pic_mask & bit) != 0; }

  Picture _graduation;
  Picture _selection;
  Picture _top;
  unsigned _pic_mask = 0;
  FrameArray _frame_arr{2, 1};
  double _transition_time = 0.1;
  double _anim_start = 0;
  double _anim_pos = 0;
  bool _event_on_press_flag = true;
  bool _show_top_flag = false;
  float _disabled_alpha = 0.7f;
  std::int32_t _timer_id = -1;
};

} // namespace sperl
