#include "sperl/Spin.h"

#include "sperl/MessagesDown.h"
#include "sperl/MessagesUp.h"
#include "sperl/PersistentMouseSettings.h"
#include "sys_win32/fnc.h"

#include <algorithm>
#include <cmath>

namespace sperl {

void Spin::do_activate(bool /*flag*/) { invalidate_all(); }

void Spin::do_highlight(int /*channel*/, float /*val*/) { invalidate_all(); }

int Spin::notch_nbr(double val) const {
  const std::vector<double> &list = *_notch_list_ptr;
  const auto it = std::find_if(list.begin(), list.end(), [val](double n) { return n >= val; });
  return static_cast<int>(it - list.begin());
}

double Spin::step_val(double val, double step) const {
  if (_notch_list_ptr == nullptr || _notch_list_ptr->empty()) {
    return val + step;
  }
  const int n = static_cast<int>(_notch_list_ptr->size());
  const int i = static_cast<int>(std::floor(step * n + 0.5)) + notch_nbr(val);
  return (*_notch_list_ptr)[static_cast<std::size_t>(std::clamp(i, 0, n - 1))];
}

void Spin::apply_step(double step) {
  const double v = std::clamp(step_val(get_val(), step), 0.0, 1.0);
  if (!set_val_user(v, 200)) {
    stop_user_action();
  }
}

void Spin::clear_timer() {
  if (_timer_id >= 0) {
    ClearTimer clear(_timer_id);
    _timer_id = -1;
    send_message(clear);
  }
}

void Spin::stop_user_action() {
  _pressed = PRESSED_NONE;
  clear_timer();
  _phase = 0;
  if (_capture_flag) {
    _capture_flag = false;
    MouseRelease release(*this);
    send_message(release);
  }
}

int Spin::mouse_capture_lost(MouseCaptureLost & /*msg*/) {
  // The window holds the mouse no more: nothing to give back.
  _capture_flag = false;
  stop_user_action();
  return 0;
}

void Spin::press_handle() {
  _pressed = PRESSED_HANDLE;
  _capture_flag = true;
  _first_motion_flag = true;
  MouseCapture capture(*this, _compat_mode == 1 ? MouseCapture::TrackingType_ABSOLUTE
                                                : MouseCapture::TrackingType_RELATIVE);
  if (send_message(capture) != 0) {
    _capture_flag = false;
    _pressed = PRESSED_NONE;
  }
}

int Spin::mouse_click(MouseClick &msg) {
  if (msg.get_state() == 0) {
    stop_user_action();
    invalidate_all();
    return 0;
  }
  if (!is_enable()) {
    return 0;
  }
  stop_user_action();
  _compat_mode = PersistentMouseSettings::get_instance().get_mouse_behaviour();
  const Coord2D p = to_local(msg.get_pos());
  const bool up = hits(PIC_UP_UP, p);
  const bool handle = hits(PIC_HANDLE_UP, p);
  const bool down = hits(PIC_DOWN_UP, p);
  if (_handle_on_top_flag && handle) {
    press_handle();
  } else if (up || down) {
    MouseCapture capture(*this, MouseCapture::TrackingType_ABSOLUTE);
    _capture_flag = send_message(capture) == 0;
    std::int32_t id = -1;
    SetTimer set_timer(*this, _quick_period, id);
    if (send_message(set_timer) == 0) {
      _timer_id = id;
      _press_time = sys::get_time_stamp();
    }
    _pressed = up ? PRESSED_UP : PRESSED_DOWN;
    apply_step(up ? _quick_step : -_quick_step);
  } else if (handle) {
    press_handle();
  }
  invalidate_all();
  return 1;
}

int Spin::notify(Notify &msg) {
  if (msg.get_id() != _timer_id || (_pressed != PRESSED_UP && _pressed != PRESSED_DOWN)) {
    return 0;
  }
  const double elapsed = msg.get_time_stamp() - _press_time;
  const double sign = _pressed == PRESSED_UP ? 1.0 : -1.0;
  if (_phase == 0) {
    if (elapsed > _quick_delay) {
      _phase = 1;
    }
    return 0;
  }
  if (_phase == 1) {
    if (elapsed <= _very_quick_delay) {
      apply_step(sign * _quick_step);
      return 0;
    }
    // Entering the very quick phase: its own period from now on.
    _phase = 2;
    clear_timer();
    std::int32_t id = -1;
    SetTimer set_timer(*this, _very_quick_period, id);
    if (send_message(set_timer) == 0) {
      _timer_id = id;
    }
  }
  apply_step(sign * _very_quick_step);
  return 0;
}

int Spin::mouse_move(MouseMove &msg) {
  if (_pressed != PRESSED_HANDLE) {
    return 0;
  }
  int d = 0;
  if (_compat_mode == 1) {
    const int y = msg.get_pos()._y;
    if (_first_motion_flag) {
      _first_motion_flag = false;
      _last_y = y;
      return 1;
    }
    d = _last_y - y;
    _last_y = y;
  } else {
    d = -msg.get_pos()._y;
  }
  if (d != 0) {
    apply_step(d * _mouse_step);
  }
  return 1;
}

void Spin::draw_handle(const Rect &zone, RenderingBufferInterface &buf) const {
  if (has(PIC_HANDLE_UP) && has(PIC_HANDLE_DOWN)) {
    _pic_arr[_pressed == PRESSED_HANDLE ? PIC_HANDLE_DOWN : PIC_HANDLE_UP].blit(zone, buf);
  }
}

int Spin::redraw(Redraw &msg) {
  const Rect zone = to_local(msg.get_dest_rect());
  RenderingBufferInterface &buf = msg.get_rend_buf_ref();
  if (has(PIC_GRADUATION)) {
    _pic_arr[PIC_GRADUATION].blit(zone, buf);
  }
  if (!_handle_on_top_flag) {
    draw_handle(zone, buf);
  }
  if (has(PIC_UP_UP) && has(PIC_UP_DOWN)) {
    _pic_arr[_pressed == PRESSED_UP ? PIC_UP_DOWN : PIC_UP_UP].blit(zone, buf);
  }
  if (has(PIC_DOWN_UP) && has(PIC_DOWN_DOWN)) {
    _pic_arr[_pressed == PRESSED_DOWN ? PIC_DOWN_DOWN : PIC_DOWN_UP].blit(zone, buf);
  }
  if (_handle_on_top_flag) {
    draw_handle(zone, buf);
  }
  for (int c = 0; c < NBR_CHANNELS; ++c) {
    if (is_highlighted(c) && has_highlight_pic(c)) {
      use_highlight_pic(c, 0).blit(zone, buf);
    }
  }
  if (has(PIC_SELECTION)) {
    _pic_arr[PIC_SELECTION].blit(zone, buf);
  }
  return redraw_top_layer(msg, 0, 0);
}

} // namespace sperl
