#include "sperl/Knob.h"

#include "sperl/MessagesDown.h"
#include "sys_win32/fnc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace sperl {

namespace {

constexpr double TWO_PI = 2 * std::numbers::pi;

} // namespace

void Knob::set_transparency(float transparency) {
  if (std::isnan(transparency)) {
    return;
  }
  const float old = _transparency;
  _transparency = std::clamp(transparency, 0.f, 1.f);
  if (std::fabs(_transparency - old) > std::fabs(_transparency) * 1e-9) {
    invalidate_all();
  }
}

void Knob::do_activate(bool /*flag*/) { invalidate_all(); }

void Knob::do_highlight(int /*channel*/, float /*val*/) { invalidate_all(); }

void Knob::stop_user_action() {
  _behaviour.stop();
  _released_flag = false;
  _pressed_flag = false;
}

int Knob::classify_press(const Coord2D &local) const {
  std::int64_t px = 0;
  std::int64_t py = 0;
  Rect box;
  if (_frame_arr.is_present(0)) {
    const Picture &pic = _frame_arr.use(0)._pic;
    px = local._x + pic.get_hot()._x;
    py = local._y + pic.get_hot()._y;
    box = pic.get_box();
  } else {
    box = get_box();
    px = local._x - box._left;
    py = local._y - box._up;
  }
  const std::int64_t w = static_cast<std::int64_t>(box._right) - box._left;
  const std::int64_t h = static_cast<std::int64_t>(box._down) - box._up;
  if (w <= 0 || h <= 0) {
    return 0;
  }
  const int sign = _angle_range > 0 ? 1 : (_angle_range < 0 ? -1 : 0);
  if (3 * py * w > (3 * px + 2 * w) * h) {
    return sign;
  }
  if (3 * py * w > (5 * w - 3 * px) * h) {
    return -sign;
  }
  return 0;
}

int Knob::mouse_click(MouseClick &msg) {
  if (msg.get_state() == 0) {
    release_val(200);
    const PotBehaviour::Mode mode = _behaviour.get_mode();
    _behaviour.stop_mouse_capture();
    _released_flag = true;
    _pressed_flag = false;
    if (mode == PotBehaviour::Mode_DRAGGING) {
      invalidate_all();
    }
    return 0;
  }
  if (!is_enable()) {
    return 0;
  }
  if (msg.get_dbl_click() != 0) {
    // A glide still running would carry the value away from the neutral one.
    stop_user_action();
    reset_to_neutral(1);
    return 1;
  }
  if (_behaviour.get_mode() != PotBehaviour::Mode_IDLE && !_released_flag) {
    return 0;
  }
  stop_user_action();
  const int d = classify_press(to_local(msg.get_pos()));
  int ret = 0;
  if (d != 0) {
    _side_click_pos = msg.get_pos();
    _side_click_speed_cur = _side_click_speed * static_cast<float>(d);
    ret = _behaviour.start_attracting(get_val());
  } else {
    ret = _behaviour.start_dragging(get_val());
  }
  _pressed_flag = ret == 0;
  return 1;
}

int Knob::mouse_move(MouseMove &msg) {
  if (_released_flag || !_pressed_flag) {
    return 0;
  }
  const Coord2D &pos = msg.get_pos();
  if (_behaviour.get_mode() == PotBehaviour::Mode_DRAGGING) {
    _behaviour.drag_record_mouse_move(pos._x, -pos._y, _height, _xy_rate);
    double val = get_val();
    if (_behaviour.drag(val, sys::get_time_stamp()) && !set_val_user(val, 200)) {
      stop_user_action();
    }
  } else if (_behaviour.get_mode() == PotBehaviour::Mode_ATTRACTING) {
    const float dx = static_cast<float>(pos._x - _side_click_pos._x);
    if (std::fabs(dx) > 4) {
      _side_click_speed_cur = dx * std::fabs(dx) * _side_click_speed / 65536.f;
      _behaviour.attract_set_uniform_mvt();
    }
  }
  return 1;
}

int Knob::notify(Notify &msg) {
  if (msg.get_id() != _behaviour.get_timer_id()) {
    return 0;
  }
  if (_pressed_flag) {
    reserve_val(200);
  }
  double val = get_val();
  bool changed = false;
  if (_behaviour.get_mode() == PotBehaviour::Mode_DRAGGING) {
    changed = _behaviour.drag(val, msg.get_time_stamp());
  } else if (_behaviour.get_mode() == PotBehaviour::Mode_ATTRACTING) {
    changed = _behaviour.attract(val, msg.get_time_stamp(), _released_flag ? 0.0 : _side_click_speed_cur);
  }
  if (changed) {
    const int priority = _pressed_flag || _behaviour.is_attract_mvt_uniform() ? 200 : 50;
    if (!set_val_user(val, priority)) {
      stop_user_action();
    }
  } else if (_released_flag && !_behaviour.is_moving()) {
    stop_user_action();
  }
  return 0;
}

int Knob::mouse_capture_lost(MouseCaptureLost & /*msg*/) {
  _behaviour.mouse_capture_lost();
  return 0;
}

int Knob::redraw(Redraw &msg) {
  const Rect &tile = msg.get_dest_rect();
  const Coord2D &o = get_coord();
  const Rect zone(tile._left - o._x, tile._up - o._y, tile._right - o._x, tile._down - o._y);
  const Coord2D size(zone._right - zone._left, zone._down - zone._up);
  RenderingBufferInterface &buf = msg.get_rend_buf_ref();
  const float alpha = _transparency;
  const float x0 = static_cast<float>(zone._left);
  const float y0 = static_cast<float>(zone._up);

  if (has(BIT_GRADUATION)) {
    _graduation.blit_auto(zone, buf, alpha);
  }
  const double a = (get_val() * _angle_range + _start_angle) * TWO_PI;
  const float sx = static_cast<float>(std::cos(a) * _radius);
  const float sy = static_cast<float>(-std::sin(a) * _radius);

  const int nbr_frames = _frame_arr.size();
  double k = (a / TWO_PI - _button_angle_base) / _button_angle_per + 0.5 / nbr_frames;
  if (!std::isfinite(k)) {
    k = 0;
  }
  k = (k - std::floor(k)) * nbr_frames;
  const int i = std::clamp(static_cast<int>(std::floor(k)), 0, nbr_frames - 1);
  const FrameArray::Frame &frame = _frame_arr.use(i);
  if (frame._present_flag) {
    if (_rotating_button_flag) {
      const double angle = (k - i - 0.5) * (_button_angle_per / nbr_frames) * TWO_PI;
      frame._pic.blit_rotate_auto(x0, y0, size, static_cast<float>(angle), buf, alpha);
    } else {
      frame._pic.blit_auto(zone, buf, alpha);
    }
  }

  const float fa = static_cast<float>(a);
  if (_rotating_spot_flag) {
    if (has(BIT_SPOT_SHADOW)) {
      _spot_shadow.blit_rotate_auto(x0 - sx - _shadow_x, y0 - sy - _shadow_y, size, fa, buf, alpha);
    }
    if (has(BIT_SPOT)) {
      _spot.blit_rotate_auto(x0 - sx, y0 - sy, size, fa, buf, alpha);
    }
  } else {
    if (has(BIT_SPOT_SHADOW)) {
      _spot_shadow.blit_subpix_auto(x0 - sx - _shadow_x, y0 - sy - _shadow_y, size, buf, alpha);
    }
    if (has(BIT_SPOT)) {
      _spot.blit_subpix_auto(x0 - sx, y0 - sy, size, buf, alpha);
    }
  }
  if (has(BIT_MASK)) {
    _mask.blit_auto(zone, buf, alpha);
  }
  for (int c = 0; c < NBR_CHANNELS; ++c) {
    if (is_highlighted(c) && has_highlight_pic(c)) {
      use_highlight_pic(c, 0).blit_auto(zone, buf, alpha);
    }
  }
  if (has(BIT_SELECTION) && is_activated()) {
    _selection.blit_auto(zone, buf, alpha);
  }
  if (has(BIT_ARROW) && _behaviour.get_mode() == PotBehaviour::Mode_DRAGGING && !_released_flag) {
    _arrow.blit_auto(zone, buf, alpha);
  }
  return redraw_top_layer(msg, 0, 0);
}

} // namespace sperl
