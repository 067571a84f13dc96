#include "sperl/FlipFlop.h"

#include "sperl/MessagesDown.h"
#include "sperl/MessagesUp.h"
#include "sys_win32/fnc.h"

#include <algorithm>
#include <cmath>

namespace sperl {

void FlipFlop::set_transparency(float transparency) {
  if (std::isnan(transparency)) {
    return;
  }
  const float old = _transparency;
  _transparency = std::clamp(transparency, 0.f, 1.f);
  if (std::fabs(_transparency - old) > std::fabs(_transparency) * 1e-9) {
    invalidate_all();
  }
}

void FlipFlop::do_activate(bool /*flag*/) { invalidate_all(); }

void FlipFlop::do_highlight(int /*channel*/, float /*val*/) { invalidate_all(); }

void FlipFlop::stop_user_action() {
  if (_timer_id >= 0) {
    ClearTimer clear(_timer_id);
    _timer_id = -1;
    send_message(clear);
  }
}

void FlipFlop::start_anim() {
  std::int32_t id = -1;
  SetTimer set_timer(*this, 0.03f, id);
  if (send_message(set_timer) == 0) {
    _timer_id = id;
    _anim_start = sys::get_time_stamp();
  }
}

int FlipFlop::mouse_click(MouseClick &msg) {
  if (msg.get_state() == 0 || !is_enable()) {
    return 0;
  }
  stop_user_action();
  const double r = std::floor(get_val() + 0.5);
  _display_pos = get_val();
  set_val_user(1 - r, 200);
  if (_transition_time < 1e-9) {
    _display_pos = 1 - r;
    refresh_display();
  } else {
    start_anim();
  }
  return 1;
}

int FlipFlop::notify(Notify &msg) {
  if (msg.get_id() != _timer_id) {
    return 0;
  }
  const double a = msg.get_time_stamp() - _anim_start;
  if (a < _transition_time) {
    const double f = a / _transition_time;
    _display_pos = get_val() >= 0.5 ? f : 1 - f;
  } else {
    _display_pos = std::clamp(get_val(), 0.0, 1.0);
    stop_user_action();
  }
  refresh_display();
  return 0;
}

int FlipFlop::redraw(Redraw &msg) {
  if (_undirected_flag) {
    if (_timer_id < 0 && _transition_time >= 1e-9 && std::fabs(_last_val - get_val()) >= 1e-9) {
      start_anim();
    }
  }
  _last_val = static_cast<float>(get_val());
  const Rect zone = to_local(msg.get_dest_rect());
  RenderingBufferInterface &buf = msg.get_rend_buf_ref();
  if (has(BIT_GRADUATION)) {
    _graduation.blit_auto(zone, buf, _transparency);
  }
  const double p = _timer_id < 0 ? std::floor(get_val() + 0.5) : _display_pos;
  const int n = _frame_arr.size();
  const FrameArray::Frame &frame = _frame_arr.use(static_cast<int>(std::floor((n - 1) * p + 0.5)));
  if (frame._present_flag) {
    frame._pic.blit_auto(zone, buf, _transparency);
  }
  if (has(BIT_TOP)) {
    _top.blit_auto(zone, buf, _transparency * _top_alpha);
  }
  for (int c = 0; c < NBR_CHANNELS; ++c) {
    if (is_highlighted(c) && has_highlight_pic(c)) {
      use_highlight_pic(c, 0).blit_auto(zone, buf, _transparency);
    }
  }
  if (has(BIT_SELECTION)) {
    _selection.blit_auto(zone, buf, _transparency);
  }
  return redraw_top_layer(msg, 0, 0);
}

} // namespace sperl
