#include "sperl/ScrollBar.h"

#include "sperl/MessagesDown.h"
#include "sperl/MessagesUp.h"
#include "sys_win32/fnc.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace sperl {

namespace {

// Nearest integer, halves upwards, within [lo, hi].
int round_in(double v, int lo, int hi) {
  if (std::isnan(v)) {
    return lo;
  }
  return static_cast<int>(std::clamp(std::floor(v + 0.5), static_cast<double>(lo), static_cast<double>(hi)));
}

} // namespace

void AutoRepeat::start() {
  _start = sys::get_time_stamp();
  _repeating_flag = false;
  _time_base = _start - _delay;
}

bool AutoRepeat::test_event() {
  const double t = sys::get_time_stamp();
  bool due_flag = false;
  double p = 0;
  do {
    p = _repeating_flag ? _period : _delay;
    if (!(t - 0.75 * p > _time_base)) {
      break;
    }
    due_flag = true;
    _repeating_flag = t - 0.75 * _delay > _start;
    _time_base += p;
  } while (t - _time_base > 2 * p);
  return due_flag;
}

void ScrollBar::remove_arrow_pics() {
  _pic_mask &= ~(BIT_INC_UP | BIT_INC_DOWN | BIT_DEC_UP | BIT_DEC_DOWN);
  _inc_up = Picture();
  _inc_down = Picture();
  _dec_up = Picture();
  _dec_down = Picture();
}

void ScrollBar::set_virtual_len(double len) {
  if (!std::isnan(len)) {
    _virtual_len = len;
    compute_pix_param();
    invalidate_all();
  }
}

void ScrollBar::set_slider_len(double len) {
  if (!std::isnan(len)) {
    _slider_len = len;
    compute_pix_param();
    invalidate_all();
  }
}

void ScrollBar::set_slider_pos(double pos) {
  if (!std::isnan(pos)) {
    _slider_pos = pos;
    compute_pix_param();
    invalidate_all();
  }
}

void ScrollBar::compute_pix_param() {
  const int track = std::max(_track_len, 0);
  _slider_pix_len = track;
  _slider_pix_pos = 0;
  if (!(_virtual_len > 0)) {
    return;
  }
  int len = _fixed_size;
  if (len == 0) {
    len = _slider_len > 0 ? round_in(_slider_len * track / _virtual_len, 0, INT_MAX) : 0;
    len = std::max(len, 10);
  }
  _slider_pix_len = std::min(len, track);
  _slider_pix_pos = round_in(track * _slider_pos / _virtual_len, 0, track - _slider_pix_len);
}

void ScrollBar::check_auto_rep_events() {
  if (!_auto_repeat.test_event()) {
    return;
  }
  if (_action == ACTION_INC) {
    send_custom_event(_page_flag ? 4 : 2, nullptr);
  } else if (_action == ACTION_DEC) {
    send_custom_event(_page_flag ? 3 : 1, nullptr);
  }
}

void ScrollBar::set_prev_mouse_pos(const Coord2D &pos) {
  _prev_pos = pos;
  _prev_pos_flag = true;
}

void ScrollBar::stop_user_action() {
  if (_timer_id >= 0) {
    ClearTimer clear(_timer_id);
    _timer_id = -1;
    send_message(clear);
  }
  if (_capture_flag) {
    _capture_flag = false;
    MouseRelease release(*this);
    send_message(release);
  }
  _prev_pos_flag = false;
  _action = ACTION_NONE;
}

void ScrollBar::do_activate(bool /*flag*/) { invalidate_all(); }

int ScrollBar::mouse_capture_lost(MouseCaptureLost & /*msg*/) {
  _capture_flag = false;
  stop_user_action();
  invalidate_all();
  return 0;
}

int ScrollBar::mouse_wheel_move(MouseWheelMove &msg) {
  const float delta = msg.get_delta_y();
  if (!std::isfinite(delta)) {
    return 0;
  }
  const long n = static_cast<long>(std::fmax(std::fmin(std::trunc(static_cast<double>(delta)), INT_MAX), INT_MIN));
  for (long i = 0; i < n; ++i) {
    send_custom_event(1, nullptr);
  }
  for (long i = 0; i > n; --i) {
    send_custom_event(2, nullptr);
  }
  return 0;
}

int ScrollBar::mouse_click(MouseClick &msg) {
  if (msg.get_state() == 0) {
    stop_user_action();
    invalidate_all();
    return 0;
  }
  if (!is_enable()) {
    return 0;
  }
  stop_user_action();
  invalidate_all();
  Coord2D p = to_local(msg.get_pos());
  if (has(BIT_INC_UP) && _inc_up.check_point(p)) {
    _action = ACTION_INC;
    _page_flag = false;
  } else if (has(BIT_DEC_UP) && _dec_up.check_point(p)) {
    _action = ACTION_DEC;
    _page_flag = false;
  } else {
    if (has(BIT_SLIDER)) {
      p = Coord2D(p._x + _slider.get_hot()._x, p._y + _slider.get_hot()._y);
    }
    const int t = _dir == Dir_VERTICAL ? p._y : p._x;
    if (t >= 0 && t < _track_len) {
      if (t < _slider_pix_pos) {
        _action = ACTION_DEC;
        _page_flag = true;
      } else if (t < _slider_pix_pos + _slider_pix_len) {
        _action = ACTION_DRAG;
      } else {
        _action = ACTION_INC;
        _page_flag = true;
      }
    }
  }
  if (_action == ACTION_INC || _action == ACTION_DEC) {
    _auto_repeat.start();
    check_auto_rep_events();
    std::int32_t id = -1;
    SetTimer set_timer(*this, 0.05f, id);
    if (send_message(set_timer) == 0) {
      _timer_id = id;
    }
  }
  _prev_pos_flag = false;
  MouseCapture capture(*this, MouseCapture::TrackingType_ABSOLUTE);
  _capture_flag = send_message(capture) == 0;
  _drag_start = _slider_pix_pos;
  return 1;
}

int ScrollBar::notify(Notify &msg) {
  if (msg.get_id() == _timer_id) {
    check_auto_rep_events();
  }
  return 0;
}

int ScrollBar::mouse_move(MouseMove &msg) {
  const Coord2D &pos = msg.get_pos();
  if (_action != ACTION_DRAG || !_prev_pos_flag) {
    set_prev_mouse_pos(pos);
    return 0;
  }
  const int delta = _dir == Dir_VERTICAL ? pos._y - _prev_pos._y : pos._x - _prev_pos._x;
  _slider_pos = _track_len < 1 ? 0.0 : _virtual_len * (delta + _drag_start) / _track_len;
  compute_pix_param();
  invalidate_all();
  send_custom_event(5, nullptr);
  return 0;
}

int ScrollBar::redraw(Redraw &msg) {
  const Rect zone = to_local(msg.get_dest_rect());
  RenderingBufferInterface &buf = msg.get_rend_buf_ref();
  if (has(BIT_TRACK)) {
    _track.blit(zone, buf);
  }
  if (_action == ACTION_INC && !_page_flag && has(BIT_INC_DOWN)) {
    _inc_down.blit(zone, buf);
  } else if (has(BIT_INC_UP)) {
    _inc_up.blit(zone, buf);
  }
  if (_action == ACTION_DEC && !_page_flag && has(BIT_DEC_DOWN)) {
    _dec_down.blit(zone, buf);
  } else if (has(BIT_DEC_UP)) {
    _dec_up.blit(zone, buf);
  }
  compute_pix_param();
  if (has(BIT_SLIDER)) {
    const bool vertical = _dir == Dir_VERTICAL;
    const int dx = vertical ? 0 : _slider_pix_pos;
    const int dy = vertical ? _slider_pix_pos : 0;
    Picture slider = _slider;
    if (_fixed_size == 0 && slider.has_data()) {
      const Rect &box = slider.get_box();
      const int across = vertical ? box._right - box._left : box._down - box._up;
      slider.set_src_clipper(vertical ? Rect(0, 0, across, _slider_pix_len) : Rect(0, 0, _slider_pix_len, across));
    }
    slider.blit(Rect(zone._left - dx, zone._up - dy, zone._right - dx, zone._down - dy), buf);
  }
  return redraw_top_layer(msg, 0, 0);
}

} // namespace sperl
