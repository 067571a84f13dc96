#include "sperl/Switch.h"

#include "sperl/MessagesDown.h"
#include "sperl/MessagesUp.h"

#include <cmath>

namespace sperl {

void Switch::do_activate(bool /*flag*/) { invalidate_all(); }

void Switch::do_highlight(int /*channel*/, float /*val*/) { invalidate_all(); }

void Switch::stop_user_action() {
  if (_capture_flag) {
    MouseRelease release(*this);
    if (send_message(release) == 0) {
      _capture_flag = false;
    }
  }
}

int Switch::mouse_capture_lost(MouseCaptureLost & /*msg*/) {
  _capture_flag = false;
  return 0;
}

int Switch::mouse_click(MouseClick &msg) {
  if (msg.get_state() == 0) {
    stop_user_action();
    return 0;
  }
  if (_capture_flag || !is_enable()) {
    return 0;
  }
  const Coord2D p = to_local(msg.get_pos());
  const int n = _frame_arr.size();
  int hit = -1;
  for (int i = 0; i < n && hit < 0; ++i) {
    if (_frame_arr.use(i)._pic.check_point(p)) {
      hit = i;
    }
  }
  if (hit < 0) {
    return 0;
  }
  set_val_user(static_cast<double>(hit) / (n - 1), 200);
  _capture_flag = true;
  MouseCapture capture(*this, MouseCapture::TrackingType_ABSOLUTE);
  if (send_message(capture) != 0) {
    _capture_flag = false;
  }
  return 0;
}

int Switch::redraw(Redraw &msg) {
  const Rect zone = to_local(msg.get_dest_rect());
  RenderingBufferInterface &buf = msg.get_rend_buf_ref();
  if (has(BIT_GRADUATION)) {
    _graduation.blit(zone, buf);
  }
  const int n = _frame_arr.size();
  _frame_arr.use(static_cast<int>(std::floor(get_val() * (n - 1) + 0.5)))._pic.blit(zone, buf);
  for (int c = 0; c < NBR_CHANNELS; ++c) {
    if (is_highlighted(c) && has_highlight_pic(c)) {
      use_highlight_pic(c, 0).blit(zone, buf);
    }
  }
  if (has(BIT_SELECTION) && is_activated()) {
    _selection.blit(zone, buf);
  }
  return redraw_top_layer(msg, 0, 0);
}

} // namespace sperl
