#pragma once

#include "sperl/ControlInterface.h"

#include <cstdint>

namespace sperl {

// Events repeated while something is held: the first at once, the next
// after the first delay, then one per period, never more than two periods
// behind. Seconds, from sys::get_time_stamp.
class AutoRepeat {
public:
  AutoRepeat() = default;
  AutoRepeat(double delay, double period) : _delay(delay), _period(period) {}
  virtual ~AutoRepeat() = default;

  void start();
  // Whether an event is due now.
  bool test_event();

private:
  double _delay = 0.25;
  double _period = 0.05;
  double _start = 0;
  double _time_base = 0;
  bool _repeating_flag = false;
};

// Two arrows, a track and a slider. Scrolls nothing itself: it reports to
// its listeners as custom events (data null) 1 one unit towards the start,
// 2 one unit towards the end, 3 and 4 one page, 5 the slider was dragged
// (see get_slider_pos); held arrows and track repeat.
class ScrollBar : public ControlInterface {
public:
  enum Dir {
    Dir_HORIZONTAL = 0,
    Dir_VERTICAL
  };

  ScrollBar() = default;
  ScrollBar(const Coord2D &rel_pos, EventListenerInterface *listener_ptr, double val, const Coord2D &size)
      : ControlInterface(rel_pos, listener_ptr, val, size) {}

  void set_arrow_inc_pic_up(const Picture &pic) { set_pic(_inc_up, BIT_INC_UP, pic); }
  void set_arrow_inc_pic_down(const Picture &pic) { set_pic(_inc_down, BIT_INC_DOWN, pic); }
  void set_arrow_dec_pic_up(const Picture &pic) { set_pic(_dec_up, BIT_DEC_UP, pic); }
  void set_arrow_dec_pic_down(const Picture &pic) { set_pic(_dec_down, BIT_DEC_DOWN, pic); }
  void set_slider_pic(const Picture &pic) { set_pic(_slider, BIT_SLIDER, pic); }
  void set_slider_bkg_pic(const Picture &pic) { set_pic(_track, BIT_TRACK, pic); }
  void remove_arrow_pics();
  void remove_slider_pic() { _pic_mask &= ~BIT_SLIDER; }
  void set_direction(Dir dir) { _dir = dir; }
  // Pixels of the track.
  void set_pix_len(int len) { _track_len = len; }
  // 0: a slider proportional to the visible part.
  void set_slider_fixed_size(int size) { _fixed_size = size; }
  // In content units; NaN is refused.
  void set_virtual_len(double len);
  void set_slider_len(double len);
  void set_slider_pos(double pos);
  double get_slider_pos() const { return _slider_pos; }
  int get_slider_pix_len() const { return _slider_pix_len; }
  int get_slider_pix_pos() const { return _slider_pix_pos; }
  void compute_pix_param();
  void check_auto_rep_events();
  std::int32_t get_timer_id() const { return _timer_id; }

  void stop_user_action() override;

protected:
  void do_activate(bool flag) override;
  int mouse_capture_lost(MouseCaptureLost &msg) override;
  int mouse_wheel_move(MouseWheelMove &msg) override;
  int mouse_click(MouseClick &msg) override;
  int notify(Notify &msg) override;
  int redraw(Redraw &msg) override;
  int mouse_move(MouseMove &msg) override;

private:
  enum : unsigned {
    BIT_INC_UP = 1,
    BIT_INC_DOWN = 2,
    BIT_DEC_UP = 4,
    BIT_DEC_DOWN = 8,
    BIT_TRACK = 16,
    BIT_SLIDER = 32
  };
  enum Action {
    ACTION_NONE = 0,
    ACTION_INC,
    ACTION_DEC,
    ACTION_DRAG
  };

  void set_pic(Picture &dest, unsigned bit, const Picture &pic) {
    dest = pic;
    _pic_mask |= bit;
  }
  bool has(unsigned bit) const { return (_pic_mask & bit) != 0; }
  void set_prev_mouse_pos(const Coord2D &pos);

  Picture _inc_up;
  Picture _inc_down;
  Picture _dec_up;
  Picture _dec_down;
  Picture _track;
  Picture _slider;
  unsigned _pic_mask = 0;
  Dir _dir = Dir_VERTICAL;
  int _track_len = 100;
  double _virtual_len = 2;
  double _slider_len = 1;
  double _slider_pos = 0;
  int _slider_pix_len = 100;
  int _slider_pix_pos = 0;
  int _fixed_size = 0;
  Action _action = ACTION_NONE;
  bool _page_flag = false;
  std::int32_t _timer_id = -1;
  bool _capture_flag = false;
  Coord2D _prev_pos;
  bool _prev_pos_flag = false;
  int _drag_start = 0;
  AutoRepeat _auto_repeat{0.25, 0.05};
};

} // namespace sperl
