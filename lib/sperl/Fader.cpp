#include "sperl/Fader.h"

#include "sperl/MessagesDown.h"
#include "sys_win32/fnc.h"

#include <algorithm>
#include <cmath>

namespace sperl {

void Fader::set_transparency(float transparency) {
  if (std::isnan(transparency)) {
    return;
  }
  const float old = _transparency;
  _transparency = std::clamp(transparency, 0.f, 1.f);
  if (std::fabs(_transparency - old) > std::fabs(_transparency) * 1e-9) {
    invalidate_all();
  }
}

void Fader::do_activate(bool /*flag*/) { invalidate_all(); }

void Fader::do_highlight(int /*channel*/, float /*val*/) { invalidate_all(); }

void Fader::set_unity() {
  if (is_vertical()) {
    _a = 0;
    _b = -1;
    _g = 1;
    _h = 0;
  } else {
    _a = 1;
    _b = 0;
    _g = 0;
    _h = -1;
  }
}

void Fader::set_wheel_pic(int index, const Picture &pic) {
  if (index >= 0 && index < static_cast<int>(_wheel_arr.size())) {
    _wheel_arr[static_cast<std::size_t>(index)] = pic;
  }
}

void Fader::set_nbr_wheel_frames(int n) { _wheel_arr.resize(static_cast<std::size_t>(std::max(n, 0))); }

void Fader::get_button_pos(float &x, float &y) const {
  const double amp = std::abs(_amplitude);
  const double t = _amplitude < 0 ? (1 - get_val()) * amp : get_val() * amp;
  if (is_vertical()) {
    x = 0;
    y = static_cast<float>(amp - t);
  } else {
    x = static_cast<float>(t);
    y = 0;
  }
}

void Fader::make_vector(float &x, float &y, Direction direction, float length) {
  if (direction == Direction_HORIZONTAL) {
    x = length;
    y = 0;
  } else {
    x = 0;
    y = -length;
  }
}

Coord2D Fader::rounded_button_pos() const {
  float x = 0;
  float y = 0;
  get_button_pos(x, y);
  return Coord2D(static_cast<int>(std::floor(x + 0.5f)), static_cast<int>(std::floor(y + 0.5f)));
}

void Fader::update_release_pos() { _behaviour.set_mouse_release_pos(rounded_button_pos()); }

void Fader::stop_user_action() {
  _behaviour.stop();
  _released_flag = false;
  _pressed_flag = false;
}

int Fader::mouse_click(MouseClick &msg) {
  if (msg.get_state() == 0) {
    release_val(200);
    const PotBehaviour::Mode mode = _behaviour.get_mode();
    // The pointer lands on the button.
    update_release_pos();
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
  const Coord2D p = to_local(msg.get_pos());
  const Coord2D bp = rounded_button_pos();
  const bool hit = _button.check_point(Coord2D(p._x - bp._x, p._y - bp._y));
  int ret = 0;
  if (_wheel_click_flag || hit) {
    _behaviour.set_mouse_release_pos(p);
    ret = _behaviour.start_dragging(get_val());
  } else {
    _side_click_pos = msg.get_pos();
    float bx = 0;
    float by = 0;
    get_button_pos(bx, by);
    const float m = static_cast<float>(_a) * (static_cast<float>(p._x) - bx) +
                    static_cast<float>(_b) * (static_cast<float>(p._y) - by);
    _side_click_speed_cur = _amplitude != 0 ? (m + 0.5f) * _side_click_speed / static_cast<float>(_amplitude) : 0.f;
    ret = _behaviour.start_attracting(get_val());
  }
  _pressed_flag = ret == 0;
  return 1;
}

int Fader::mouse_move(MouseMove &msg) {
  if (_released_flag || !_pressed_flag) {
    return 0;
  }
  const Coord2D &pos = msg.get_pos();
  const int s = amp_sign();
  if (_behaviour.get_mode() == PotBehaviour::Mode_DRAGGING) {
    const int range = _mouse_amp == -1 ? std::abs(_amplitude) : _mouse_amp;
    _behaviour.drag_record_mouse_move(s * (_a * pos._x + _b * pos._y), s * (_g * pos._x + _h * pos._y), range,
                                      _xy_rate);
    double val = get_val();
    const bool changed = _behaviour.drag(val, sys::get_time_stamp());
    if (changed && !set_val_user(val, 200)) {
      stop_user_action();
      return 1;
    }
    update_release_pos();
  } else if (_behaviour.get_mode() == PotBehaviour::Mode_ATTRACTING) {
    const float m = static_cast<float>(
        s * (_a * (pos._x - _side_click_pos._x) + _b * (pos._y - _side_click_pos._y)));
    if (std::fabs(m) > 4) {
      _side_click_speed_cur = m * std::fabs(m) * _side_click_speed / 65536.f;
      _behaviour.attract_set_uniform_mvt();
    }
  }
  return 1;
}

int Fader::notify(Notify &msg) {
  if (msg.get_id() != _behaviour.get_timer_id()) {
    return 0;
  }
  if (_pressed_flag) {
    reserve_val(200);
  }
  double val = get_val();
  bool changed = false;
  const bool dragging = _behaviour.get_mode() == PotBehaviour::Mode_DRAGGING;
  if (dragging) {
    changed = _behaviour.drag(val, msg.get_time_stamp());
  } else if (_behaviour.get_mode() == PotBehaviour::Mode_ATTRACTING) {
    changed = _behaviour.attract(val, msg.get_time_stamp(), _released_flag ? 0.0 : _side_click_speed_cur);
  }
  if (changed) {
    const int priority = _pressed_flag || _behaviour.is_attract_mvt_uniform() ? 200 : 50;
    if (!set_val_user(val, priority)) {
      stop_user_action();
      return 0;
    }
    if (dragging) {
      update_release_pos();
    }
  } else if (_released_flag && !_behaviour.is_moving()) {
    stop_user_action();
  }
  return 0;
}

int Fader::mouse_capture_lost(MouseCaptureLost & /*msg*/) {
  _behaviour.mouse_capture_lost();
  _pressed_flag = false;
  return 0;
}

void Fader::draw_highlight(const Rect &zone, RenderingBufferInterface &buf, float bx, float by) const {
  const Coord2D size(zone._right - zone._left, zone._down - zone._up);
  for (int c = 0; c < NBR_CHANNELS; ++c) {
    if (!is_highlighted(c) || !has_highlight_pic(c)) {
      continue;
    }
    const int n = get_nbr_highlight_pic(c);
    const double mapped = map_highlight_val(c, get_highlight_val(c));
    const int i = std::isnan(mapped) ? 0 : static_cast<int>(std::clamp(std::floor(mapped * n), 0.0, n - 1.0));
    const Picture &pic = use_highlight_pic(c, i);
    if (_moving_highlight_flag) {
      pic.blit_subpix_auto(static_cast<float>(zone._left) - bx, static_cast<float>(zone._up) - by, size, buf,
                           _transparency);
    } else {
      pic.blit_auto(zone, buf, _transparency);
    }
  }
}

int Fader::redraw(Redraw &msg) {
  const Rect &tile = msg.get_dest_rect();
  const Coord2D &o = get_coord();
  const Rect zone(tile._left - o._x, tile._up - o._y, tile._right - o._x, tile._down - o._y);
  const Coord2D size(zone._right - zone._left, zone._down - zone._up);
  RenderingBufferInterface &buf = msg.get_rend_buf_ref();
  const float alpha = _transparency;
  float bx = 0;
  float by = 0;
  get_button_pos(bx, by);
  const float mx = static_cast<float>(zone._left) - bx;
  const float my = static_cast<float>(zone._up) - by;
  const bool selection_flag = has(BIT_SELECTION) && is_activated();

  if (has(BIT_GRADUATION)) {
    _graduation.blit_auto(zone, buf, alpha);
  }
  if (_highlight_under_flag) {
    draw_highlight(zone, buf, bx, by);
  }
  if (selection_flag && !_selection_on_top_flag) {
    if (_moving_selection_flag) {
      _selection.blit_subpix_auto(mx, my, size, buf, alpha);
    } else {
      _selection.blit_auto(zone, buf, alpha);
    }
  }
  const int n = static_cast<int>(_wheel_arr.size());
  // A zero value step would give no position on the wheel.
  if (n > 0 && _wheel_val_step != 0) {
    double w = (get_val() - _wheel_ref) / _wheel_val_step;
    w -= std::floor(w);
    const double p = w * n;
    const int i = std::clamp(static_cast<int>(std::floor(p)), 0, n - 1);
    const double f = p - i;
    const double step = _wheel_pix_step / n;
    const double off = f * step;
    const auto draw_frame = [&](int index, double d, double opacity) {
      const float dx = is_vertical() ? 0.f : static_cast<float>(d);
      const float dy = is_vertical() ? static_cast<float>(-d) : 0.f;
      _wheel_arr[static_cast<std::size_t>(index)].blit_subpix_auto(static_cast<float>(zone._left) - dx,
                                                                  static_cast<float>(zone._up) - dy, size, buf,
                                                                  static_cast<float>(opacity));
    };
    draw_frame(i, off, 1 - f);
    draw_frame((i + 1) % n, off - step, f);
  }
  if (has(BIT_BUTTON)) {
    _button.blit_subpix_auto(mx, my, size, buf, alpha);
  }
  if (has(BIT_MASK)) {
    _mask.blit_auto(zone, buf, alpha);
  }
  if (has(BIT_ARROW) && _behaviour.get_mode() == PotBehaviour::Mode_DRAGGING && !_released_flag) {
    _arrow.blit_subpix_auto(mx, my, size, buf, alpha);
  }
  if (!_highlight_under_flag) {
    draw_highlight(zone, buf, bx, by);
  }
  if (selection_flag && _selection_on_top_flag) {
    if (_moving_selection_flag) {
      _selection.blit_subpix_auto(mx, my, size, buf, alpha);
    } else {
      _selection.blit_auto(zone, buf, alpha);
    }
  }
  return redraw_top_layer(msg, static_cast<int>(std::floor(-bx + 0.5f)), static_cast<int>(std::floor(-by + 0.5f)));
}

} // namespace sperl
