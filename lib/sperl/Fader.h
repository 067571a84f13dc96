#pragma once

#include "sperl/Highlight.h"
#include "sperl/PotBehaviour.h"
#include "sperl/PotInterface.h"

#include <vector>

namespace sperl {

// A linear pot: a button that travels amplitude pixels along one axis; a
// negative amplitude puts value 0 at the far end. A press on the button
// drags it, a press beside it makes the value run towards that side. An
// optional wheel of frames scrolls with the value.
class Fader : public PotInterface, public HighlightMixin {
public:
  enum Direction {
    Direction_HORIZONTAL = 0,
    // Any other value is vertical too.
    Direction_VERTICAL
  };

  Fader() { set_unity(); }
  Fader(const Coord2D &rel_pos, EventListenerInterface *listener_ptr, double val, const Coord2D &size)
      : PotInterface(rel_pos, listener_ptr, val, size) {
    set_unity();
  }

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

  void set_button_pic(const Picture &pic) { set_pic(_button, BIT_BUTTON, pic); }
  void remove_button_pic() { _pic_mask &= ~BIT_BUTTON; }
  void set_arrow_pic(const Picture &pic) { set_pic(_arrow, BIT_ARROW, pic); }
  void remove_arrow_pic() { _pic_mask &= ~BIT_ARROW; }
  void set_moving_selection_flag(bool flag) { _moving_selection_flag = flag; }
  void set_selection_to_top(bool flag) { _selection_on_top_flag = flag; }
  void set_moving_highlight_flag(bool flag) { _moving_highlight_flag = flag; }
  void put_highlight_under_button(bool flag) { _highlight_under_flag = flag; }
  void set_amplitude(int amplitude) { _amplitude = amplitude; }
  void set_xy_rate(float rate) { _xy_rate = rate; }
  void set_side_click_speed(float speed) { _side_click_speed = speed; }
  // Drag range in pixels; -1: the absolute amplitude.
  void set_mouse_amp(int amp) { _mouse_amp = amp; }
  void set_direction(Direction direction) {
    _direction = direction;
    set_unity();
  }
  void set_unity();
  void set_wheel_pic(int index, const Picture &pic);
  void set_nbr_wheel_frames(int n);
  void set_wheel_rel_pos(float pos) { _wheel_ref = pos; }
  void set_wheel_pos_step_per_frame_cycle(float step) { _wheel_val_step = step; }
  void set_wheel_pix_step_per_frame_cycle(float step) { _wheel_pix_step = step; }
  void set_wheel_click_mode(bool flag) { _wheel_click_flag = flag; }

  void get_button_pos(float &x, float &y) const;
  static void make_vector(float &x, float &y, Direction direction, float length);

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
    BIT_BUTTON = 1,
    BIT_GRADUATION = 2,
    BIT_MASK = 4,
    BIT_SELECTION = 8,
    BIT_ARROW = 16
  };

  void set_pic(Picture &dest, unsigned bit, const Picture &pic) {
    dest = pic;
    _pic_mask |= bit;
  }
  bool has(unsigned bit) const { return (_pic_mask & bit) != 0; }
  bool is_vertical() const { return _direction != Direction_HORIZONTAL; }
  int amp_sign() const { return _amplitude > 0 ? 1 : (_amplitude < 0 ? -1 : 0); }
  Coord2D rounded_button_pos() const;
  void update_release_pos();
  void draw_highlight(const Rect &zone, RenderingBufferInterface &buf, float bx, float by) const;

  Picture _button;
  Picture _graduation;
  Picture _mask;
  Picture _selection;
  Picture _arrow;
  unsigned _pic_mask = 0;
  float _xy_rate = 0;
  float _side_click_speed = 0;
  int _amplitude = 200;
  Direction _direction = Direction_VERTICAL;
  bool _moving_selection_flag = false;
  bool _selection_on_top_flag = false;
  bool _moving_highlight_flag = false;
  bool _highlight_under_flag = false;
  bool _wheel_click_flag = false;
  int _mouse_amp = -1;
  float _transparency = 1.0f;
  std::vector<Picture> _wheel_arr;
  double _wheel_ref = 0;
  double _wheel_val_step = 1.0;
  double _wheel_pix_step = 0;
  PotBehaviour _behaviour{*this};
  Coord2D _side_click_pos;
  // Axis matrix: (a, b) projects motion on the fader's axis, (g, h) across.
  int _a = 0;
  int _b = -1;
  int _g = 1;
  int _h = 0;
  float _side_click_speed_cur = 0;
  bool _released_flag = false;
  bool _pressed_flag = false;
};

} // namespace sperl
