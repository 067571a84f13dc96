#include "sperl/PotBehaviour.h"

#include "sperl/ControlInterface.h"
#include "sperl/MessagesUp.h"
#include "sperl/PersistentMouseSettings.h"
#include "sys_win32/fnc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sperl {

double PotBehaviour::get_final_val() const { return std::clamp(_target, 0.0, 1.0); }

int PotBehaviour::start(Mode mode, int tracking_type) {
  stop();
  _mode = mode;
  MouseCapture capture(_owner, static_cast<MouseCapture::TrackingType>(tracking_type));
  int ret = _owner.send_message(capture);
  if (ret != 0) {
    stop();
    return ret;
  }
  _capture_flag = true;
  _last_time = sys::get_time_stamp();
  std::int32_t id = -1;
  SetTimer set_timer(_owner, static_cast<float>(TIMER_PERIOD), id);
  ret = _owner.send_message(set_timer);
  if (ret != 0) {
    stop();
    return ret;
  }
  _timer_id = id;
  return 0;
}

int PotBehaviour::start_dragging(double val) {
  _first_motion_flag = true;
  _compat_mode = PersistentMouseSettings::get_instance().get_mouse_behaviour();
  const int ret = start(Mode_DRAGGING,
                        _compat_mode == 1 ? MouseCapture::TrackingType_ABSOLUTE : MouseCapture::TrackingType_RELATIVE);
  if (ret != 0) {
    return ret;
  }
  _smooth_dx = 1;
  _smooth_dy = 0;
  _axis_state = 0;
  _vert_travel = 0;
  _raw_target = val;
  _target = val;
  _speed = 0;
  return 0;
}

int PotBehaviour::start_attracting(double /*val*/) {
  _limit_flag = false;
  const int ret = start(Mode_ATTRACTING, MouseCapture::TrackingType_ABSOLUTE);
  _uniform_flag = false;
  return ret;
}

int PotBehaviour::start_attracting_with_target_val(double val, double target) {
  const int ret = start_attracting(val);
  _limit_flag = true;
  if (val < target) {
    _min = 0;
    _max = target;
  } else if (val > target) {
    _min = target;
    _max = 1;
  } else {
    _min = 0;
    _max = 1;
  }
  return ret;
}

void PotBehaviour::drag_record_mouse_move(int x, int y, int pix_range, double xy_rate) {
  if (_first_motion_flag) {
    _last_x = x;
    _last_y = y;
    _first_motion_flag = false;
  }
  // No range, no motion: a division by it would make the value infinite.
  if ((x == 0 && y == 0) || pix_range <= 0) {
    return;
  }
  if (_compat_mode == 1) {
    const int abs_x = x;
    const int abs_y = y;
    x -= _last_x;
    y -= _last_y;
    _last_x = abs_x;
    _last_y = abs_y;
  }
  _smooth_dx += 0.9f * (static_cast<float>(std::abs(x)) - _smooth_dx);
  _smooth_dy += 0.9f * (static_cast<float>(std::abs(y)) - _smooth_dy);
  const double angle = std::fabs(_smooth_dy) < 1e-9 ? std::numbers::pi : std::atan(_smooth_dx / _smooth_dy);
  if (_axis_state == 1 && angle >= 3 * std::numbers::pi / 8) {
    _axis_state = 0;
    _vert_travel = 0;
  } else if (_axis_state == 0 && angle <= std::numbers::pi / 8) {
    _axis_state = 1;
  }
  double delta = 0;
  if (_axis_state == 1) {
    delta = y * xy_rate / pix_range;
    const bool was_near = _vert_travel <= NOTCH_TRAVEL;
    _vert_travel += std::abs(y);
    if (was_near && _vert_travel > NOTCH_TRAVEL) {
      _raw_target = _target;
    }
  } else {
    delta = static_cast<double>(x) / pix_range;
  }
  drag_move_target_val(delta);
}

void PotBehaviour::set_target(double raw) {
  _raw_target = raw;
  _target = _vert_travel <= NOTCH_TRAVEL ? find_nearest_notch(raw, _target) : raw;
}

void PotBehaviour::drag_set_target_val(double val) { set_target(val); }

void PotBehaviour::drag_move_target_val(double delta) {
  double raw = _raw_target + delta;
  // Beyond a bound, reversing starts again from the bound.
  if (_raw_target > 1 && delta < 0) {
    raw = 1 + delta;
  } else if (_raw_target < 0 && delta > 0) {
    raw = delta;
  }
  set_target(raw);
}

double PotBehaviour::find_nearest_notch(double val, double current_target) const {
  if (_notch_list_ptr == nullptr || _notch_list_ptr->empty()) {
    return val;
  }
  const double v = std::clamp(val, 0.0, 1.0);
  double cand = -1;
  double e = 999999;
  if (current_target >= 0 && current_target <= 1) {
    cand = current_target;
    e = std::fabs(v - current_target);
  }
  double best = 999999;
  for (double n : *_notch_list_ptr) {
    const double l = std::fabs(v - n);
    if (l < best && e > 3 * l) {
      best = l;
      cand = n;
    }
  }
  return cand;
}

bool PotBehaviour::drag(double &val, double time) {
  const double dt = time - _last_time;
  const double diff = _target - val;
  double new_val = _target;
  if (std::fabs(diff) > 1e-6) {
    double k = _notch_hardness;
    if (1.5 * std::fabs(diff) < _prev_dist) {
      k *= _prev_dist / std::fabs(diff);
    }
    new_val = val + (1 - std::exp(-2 * std::numbers::pi * k * dt)) * diff;
  }
  new_val = std::clamp(new_val, 0.0, 1.0);
  _prev_dist = std::fabs(diff);
  _last_time = time;
  _moving_flag = new_val != val;
  val = new_val;
  return _moving_flag;
}

bool PotBehaviour::attract(double &val, double time, double speed_target) {
  const double dt = time - _last_time;
  if (std::fabs(_speed) < 1e-6 && std::fabs(8 * speed_target) < 1e-9) {
    _speed = 0;
  }
  if (_uniform_flag) {
    if (std::fabs(speed_target) >= 1e-9) {
      _speed = speed_target;
    }
  } else {
    const double r = std::fabs(speed_target) < 1e-9 ? 1 : 64;
    const double old_speed = _speed;
    _speed += dt * (8 * speed_target - 8 * _speed) / r;
    _speed = std::clamp(_speed, std::min(old_speed, speed_target), std::max(old_speed, speed_target));
  }
  double new_val = val + _speed * dt;
  const double lo = _limit_flag ? _min : 0.0;
  const double hi = _limit_flag ? _max : 1.0;
  if (new_val < lo || new_val > hi) {
    _speed = 0;
    new_val = std::clamp(new_val, lo, hi);
  }
  _last_time = time;
  _moving_flag = new_val != val;
  val = new_val;
  return _moving_flag;
}

void PotBehaviour::set_mouse_release_pos(const Coord2D &pos) {
  _release_pos = pos;
  _release_pos_flag = true;
}

void PotBehaviour::stop_mouse_capture() {
  if (!_capture_flag) {
    return;
  }
  if (_release_pos_flag) {
    _release_pos_flag = false;
    const Coord2D &o = _owner.get_coord();
    MouseRelease release(_owner, Coord2D(o._x + _release_pos._x, o._y + _release_pos._y));
    _owner.send_message(release);
  } else {
    MouseRelease release(_owner);
    _owner.send_message(release);
  }
  _capture_flag = false;
}

void PotBehaviour::stop() {
  if (_timer_id >= 0) {
    ClearTimer clear(_timer_id);
    _timer_id = -1;
    _owner.send_message(clear);
  }
  stop_mouse_capture();
  _mode = Mode_IDLE;
  _uniform_flag = false;
}

} // namespace sperl
