#pragma once

#include "sperl/ControlInterface.h"
#include "sperl/Highlight.h"

#include <cstdint>
#include <vector>

namespace sperl {

// A stepper: up and down arrows step the value once, then repeat faster
// while held (quick, then very quick); the handle drags it vertically. A
// sorted notch list turns steps into moves from notch to notch. Values are
// kept in [0, 1].
class Spin : public ControlInterface, public HighlightMixin {
public:
  Spin() = default;
  Spin(const Coord2D &rel_pos, EventListenerInterface *listener_ptr, double val, const Coord2D &size)
      : ControlInterface(rel_pos, listener_ptr, val, size) {}

  void set_graduation_pic(const Picture &pic) { set_pic(PIC_GRADUATION, pic); }
  void remove_graduation_pic() { remove_pic(PIC_GRADUATION); }
  void set_selection_pic(const Picture &pic) { set_pic(PIC_SELECTION, pic); }
  void remove_selection_pic() { remove_pic(PIC_SELECTION); }
  void set_button_up_pic_up(const Picture &pic) { set_pic(PIC_UP_UP, pic); }
  void remove_button_up_pic_up() { remove_pic(PIC_UP_UP); }
  void set_button_up_pic_down(const Picture &pic) { set_pic(PIC_UP_DOWN, pic); }
  void remove_button_up_pic_down() { remove_pic(PIC_UP_DOWN); }
  void set_button_down_pic_up(const Picture &pic) { set_pic(PIC_DOWN_UP, pic); }
  void remove_button_down_pic_up() { remove_pic(PIC_DOWN_UP); }
  void set_button_down_pic_down(const Picture &pic) { set_pic(PIC_DOWN_DOWN, pic); }
  void remove_button_down_pic_down() { remove_pic(PIC_DOWN_DOWN); }
  void set_button_center_pic_up(const Picture &pic) { set_pic(PIC_HANDLE_UP, pic); }
  void remove_button_center_pic_up() { remove_pic(PIC_HANDLE_UP); }
  void set_button_center_pic_down(const Picture &pic) { set_pic(PIC_HANDLE_DOWN, pic); }
  void remove_button_center_pic_down() { remove_pic(PIC_HANDLE_DOWN); }

  void set_handle_on_top(bool flag) { _handle_on_top_flag = flag; }
  // Seconds from the press.
  void set_be_in_quick_mode_time(double t) { _quick_delay = t; }
  void set_be_in_very_quick_mode_time(double t) { _very_quick_delay = t; }
  // Repeat periods, seconds.
  void set_quick_rep_time(float t) { _quick_period = t; }
  void set_very_quick_rep_time(float t) { _very_quick_period = t; }
  void set_quick_step(double step) { _quick_step = step; }
  void set_very_quick_step(double step) { _very_quick_step = step; }
  // Value per pixel of handle drag.
  void set_mouse_step(double step) { _mouse_step = step; }
  // Not owned: the sorted list must outlive the spin.
  void set_notch_list(const std::vector<double> &notch_list) { _notch_list_ptr = &notch_list; }
  void remove_notch_list() { _notch_list_ptr = nullptr; }
  void butts_up() { _pressed = PRESSED_NONE; }
  // Index of the first notch >= val; the number of notches if none.
  int notch_nbr(double val) const;
  // Not clamped.
  double step_val(double val, double step) const;
  void draw_handle(const Rect &zone, RenderingBufferInterface &buf) const;
  std::int32_t get_timer_id() const { return _timer_id; }

  void stop_user_action() override;

protected:
  void do_activate(bool flag) override;
  void do_highlight(int channel, float val) override;
  int mouse_capture_lost(MouseCaptureLost &msg) override;
  int redraw(Redraw &msg) override;
  int mouse_move(MouseMove &msg) override;
  int mouse_click(MouseClick &msg) override;
  int notify(Notify &msg) override;

private:
  enum PicIndex {
    PIC_GRADUATION = 0,
    PIC_SELECTION,
    PIC_UP_UP,
    PIC_UP_DOWN,
    PIC_DOWN_UP,
    PIC_DOWN_DOWN,
    PIC_HANDLE_UP,
    PIC_HANDLE_DOWN,
    NBR_PICS
  };
  enum Pressed {
    PRESSED_NONE = 0,
    PRESSED_UP = 1,
    PRESSED_DOWN = 2,
    PRESSED_HANDLE = 4
  };

  void set_pic(PicIndex index, const Picture &pic) {
    _pic_arr[index] = pic;
    _pic_mask |= 1u << index;
  }
  void remove_pic(PicIndex index) { _pic_mask &= ~(1u << index); }
  bool has(PicIndex index) const { return (_pic_mask & (1u << index)) != 0; }
  bool hits(PicIndex index, const Coord2D &p) const { return has(index) && _pic_arr[index].check_point(p); }
  void press_handle();
  void clear_timer();
  // Clamped and written at priority 200; a refusal ends the gesture.
  void apply_step(double step);

  Picture _pic_arr[NBR_PICS];
  unsigned _pic_mask = 0;
  Pressed _pressed = PRESSED_NONE;
  int _phase = 0;
  bool _handle_on_top_flag = true;
  double _quick_delay = 0.5;
  double _very_quick_delay = 2.0;
  float _quick_period = 0.1f;
  float _very_quick_period = 0.03f;
  double _mouse_step = 1.0 / 180;
  double _quick_step = 0.001;
  double _very_quick_step = 0.005;
  double _press_time = 0;
  std::int32_t _timer_id = -1;
  bool _capture_flag = false;
  bool _first_motion_flag = false;
  int _last_y = 0;
  // The mouse-compatibility setting read at the press.
  int _compat_mode = 0;
  const std::vector<double> *_notch_list_ptr = nullptr;
};

} // namespace sperl
