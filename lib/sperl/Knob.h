#pragma once

#include "sperl/FrameArray.h"
#include "sperl/Highlight.h"
#include "sperl/PotBehaviour.h"
#include "sperl/PotInterface.h"

namespace sperl {

// A rotary pot. Angles in turns, counter-clockwise from the positive x
// axis with y up on screen: value 0 at start angle, value 1 at start angle
// plus range. A press in a lower corner of the first frame (or of the box)
// makes the value run towards that side instead of dragging it.
class Knob : public PotInterface, public HighlightMixin {
public:
  Knob() = default;
  Knob(const Coord2D &rel_pos, EventListenerInterface *listener_ptr, double val, const Coord2D &size)
      : PotInterface(rel_pos, listener_ptr, val, size) {}

  void set_graduation_pic(const Picture &pic) override { set_pic(_graduation, BIT_GRADUATION, pic); }
  void remove_graduation_pic() override { _pic_mask &= ~BIT_GRADUATION; }
  void set_mask_pic(const Picture &pic) override { set_pic(_mask, BIT_MASK, pic); }
  void remove_mask_pic() override { _pic_mask &= ~BIT_MASK; }
  void set_selection_pic(const Picture &pic) override { set_pic(_selection, BIT_SELECTION, pic); }
  void remove_selection_pic() override { _pic_mask &= ~BIT_SELECTION; }
  void set_notch_list(std::vector<double> &notch_list) override { _behaviour.set_notch_list(notch_list); }
  void remove_notch_list() override { _behaviour.remove_notch_list(); }
  void set_notch_hardness(double hardness) override { _behaviour.set_notch_hardness(hardness); }
  void set_transparency(float transparency) override;

  void set_spot_pic(const Picture &pic) { set_pic(_spot, BIT_SPOT, pic); }
  void remove_spot_pic() { _pic_mask &= ~BIT_SPOT; }
  void set_spot_shadow_pic(const Picture &pic) { set_pic(_spot_shadow, BIT_SPOT_SHADOW, pic); }
  void remove_spot_shadow_pic() { _pic_mask &= ~BIT_SPOT_SHADOW; }
  void set_arrow_pic(const Picture &pic) { set_pic(_arrow, BIT_ARROW, pic); }
  void remove_arrow_pic() { _pic_mask &= ~BIT_ARROW; }
  void set_button_pic(int frame, const Picture &pic) { _frame_arr.set(frame, pic); }
  void remove_button_pic(int frame) { _frame_arr.remove(frame); }
  // At least 1.
  void set_nbr_button_frames(int n) { _frame_arr.resize(n); }
  void set_button_angle_base(float turns) { _button_angle_base = turns; }
  void set_button_angle_per(float turns) { _button_angle_per = turns; }
  void set_rotating_button_flag(bool flag) { _rotating_button_flag = flag; }
  void set_rotating_spot_flag(bool flag) { _rotating_spot_flag = flag; }
  void set_spot_shadow_offset(float x, float y) {
    _shadow_x = x;
    _shadow_y = y;
  }
  // Pixels of drag that cover the range.
  void set_height(int height) { _height = height; }
  void set_xy_rate(float rate) { _xy_rate = rate; }
  void set_angles(float start, float range) {
    _start_angle = start;
    _angle_range = range;
  }
  void set_radius(float radius) { _radius = radius; }
  void set_side_click_speed(float speed) { _side_click_speed = speed; }

  const PotBehaviour &use_behaviour() const { return _behaviour; }
  void stop_user_action() override;

protected:
  void do_activate(bool flag) override;
  void do_highlight(int channel, float val) override;
  int redraw(Redraw &msg) override;
  int mouse_click(MouseClick &msg) override;
  int mouse_move(MouseMove &msg) override;
  int notify(Notify &msg) override;
  int mouse_capture_lost(MouseCaptureLost &msg) override;

private:
  enum : unsigned {
    BIT_SPOT = 1,
    BIT_GRADUATION = 2,
    BIT_SELECTION = 4,
    BIT_ARROW = 8,
    BIT_SPOT_SHADOW = 16,
    BIT_MASK = 32
  };

  void set_pic(Picture &dest, unsigned bit, const Picture &pic) {
    dest = pic;
    _pic_mask |= bit;
  }
  bool has(unsigned bit) const { return (_pic_mask & bit) != 0; }
  // -1, 0 or 1: where a press makes the value run.
  int classify_press(const Coord2D &local) const;

  Picture _graduation;
  Picture _spot;
  Picture _spot_shadow;
  Picture _mask;
  Picture _selection;
  Picture _arrow;
  unsigned _pic_mask = 0;
  FrameArray _frame_arr{1, 1};
  float _button_angle_base = 0;
  float _button_angle_per = 1;
  float _xy_rate = 0;
  int _height = 200;
  float _start_angle = 0.625f;
  float _angle_range = -0.75f;
  float _radius = 0;
  float _side_click_speed = 1.0f;
  float _shadow_x = 0;
  float _shadow_y = 0;
  bool _rotating_spot_flag = false;
  bool _rotating_button_flag = false;
  float _transparency = 1.0f;
  PotBehaviour _behaviour{*this};
  Coord2D _side_click_pos;
  float _side_click_speed_cur = 0;
  bool _released_flag = false;
  bool _pressed_flag = false;
};

} // namespace sperl
