#include "sperl/PushButton.h"

#include "sperl/MessagesDown.h"
#include "sperl/MessagesUp.h"
#include "sys_win32/fnc.h"

#include <cmath>

namespace sperl {

void PushButton::show_top_pic(bool flag) {
  _show_top_flag = flag;
  refresh_display();
}

void PushButton::do_activate(bool /*flag*/) { invalidate_all(); }

void PushButton::stop_user_action() {
  if (_timer_id >= 0) {
    ClearTimer clear(_timer_id);
    _timer_id = -1;
    send_message(clear);
    // An animation cut short would leave the button drawn pressed.
    _anim_pos = 0;
    refresh_display();
  }
}

int PushButton::mouse_click(MouseClick &msg) {
  if ((msg.get_state() != 0) != _event_on_press_flag || !is_enable()) {
    return 0;
  }
  stop_user_action();
  if (_transition_time >= 1e-9) {
    std::int32_t id = -1;
    SetTimer set_timer(*this, 0.03f, id);
    if (send_message(set_timer) == 0) {
      _timer_id = id;
      _anim_start = sys::get_time_stamp();
    }
  }
  send_custom_event(0, &msg);
  return 1;
}

int PushButton::notify(Notify &msg) {
  if (msg.get_id() != _timer_id) {
    return 0;
  }
  const double a = msg.get_time_stamp() - _anim_start;
  const double t = _transition_time;
  const int n = _frame_arr.size();
  if (a >= t) {
    // Back at rest, redrawn.
    stop_user_action();
    return 0;
  }
  if (n < 2) {
    _anim_pos = 1;
  } else {
    const double d = (n - 1.5) / (n - 1);
    _anim_pos = a <= t / 2 ? d * 2 * a / t + (1 - d) : 2 * d * (1 - a / t);
  }
  refresh_display();
  return 0;
}

int PushButton::redraw(Redraw &msg) {
  const Rect zone = to_local(msg.get_dest_rect());
  RenderingBufferInterface &buf = msg.get_rend_buf_ref();
  if (has(BIT_GRADUATION)) {
    _graduation.blit(zone, buf);
  }
  const int n = _frame_arr.size();
  const FrameArray::Frame &frame = _frame_arr.use(static_cast<int>(std::floor((n - 1) * _anim_pos + 0.5)));
  if (frame._present_flag) {
    frame._pic.blit_auto(zone, buf, is_enable() ? 1.f : _disabled_alpha);
  }
  if (has(BIT_SELECTION)) {
    _selection.blit(zone, buf);
  }
  if (has(BIT_TOP) && _show_top_flag) {
    _top.blit(zone, buf);
  }
  return redraw_top_layer(msg, 0, 0);
}

} // namespace sperl
