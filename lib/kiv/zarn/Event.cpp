#include "kiv/zarn/Event.h"

#include "kiv/odbg/Log.h"
#include "kiv/zarn/Frame.h"

namespace kiv::zarn {

using kiv::zarw::AffineTransform;
using kiv::zarw::Point;
using kiv::zarw::Size;

Mouse::FloatProxy::operator float() const { return _x_flag ? _proxy.get_x() : _proxy.get_y(); }

const Point &Mouse::PointProxy::get() const {
  if (_invalid_flag) {
    const AffineTransform &t = _mouse._event.get_affine_transform();
    if (_affine_flag) {
      Point p = _view_relative_point;
      t.apply_inverse(p, AffineTransform::Snap::no);
      _point = p;
    } else {
      Size s(_view_relative_point._x, _view_relative_point._y);
      t.apply_inverse(s, AffineTransform::Snap::no);
      _point = Point(s._width, s._height);
    }
    _invalid_flag = false;
  }
  return _point;
}

Mouse::Mouse(Event &event)
    : _location(*this, _view_relative_location, true),
      _previous_location(*this, _view_relative_previous_location, true),
      _click_location(*this, _view_relative_click_location, true),
      _location_delta(*this, _view_relative_location_delta, false),
      _wheel_delta(*this, _view_relative_wheel_delta, false), _event(event) {}

void Mouse::invalidate() {
  _location.invalidate();
  _previous_location.invalidate();
  _click_location.invalidate();
  _location_delta.invalidate();
  _wheel_delta.invalidate();
}

Event::Event() : _mouse(*this), _keyboard_catch_focus(*this) { _state_arr.emplace_back(); }

void Event::reset() {
  _type = Type_NONE;
  _direction = Direction_TOP_BOTTOM;
  _loop_nbr = 0;
  _target_frame_path.clear();
  _pass = Pass_CRUMB;
  _mouse._view_relative_previous_location = _mouse._view_relative_location;
  _mouse._previous_location.invalidate();
  _mouse._view_relative_wheel_delta = Point::_zero;
  _mouse._wheel_delta.invalidate();
  _mouse_in_flag = true;
  _mouse_capture_gifted_frame_ptr = nullptr;
  _str.clear();
  _keyboard_catch_focus.reset();
  _blocked_flag = false;
  _skip_passes_flag = false;
}

void Event::block() {
  // Cancelling input and collecting outlines must reach every frame.
  if (_type == Type_USER_INPUT_LOST || _type == Type_DEBUG) {
    return;
  }
  _blocked_flag = true;
}

bool Event::is_spatial() const {
  switch (_type) {
  case Type_MOUSE_MOVED:
  case Type_MOUSE_BUTTON_PRESSED:
  case Type_MOUSE_BUTTON_RELEASED:
  case Type_MOUSE_WHEEL_MOVED:
  case Type_MOUSE_CURSOR:
  case Type_DATA_DROPPED:
    return true;
  case Type_KEY_PRESSED:
  case Type_KEY_REPEATED:
  case Type_KEY_RELEASED:
  case Type_CHARACTERS_TYPED:
  case Type_CONDUCT_CHANGED:
  case Type_CUSTOM_SENT:
    return _pass == Pass_SPATIAL;
  default:
    return false;
  }
}

bool Event::is_propagation_stopped() const {
  switch (_type) {
  case Type_MOUSE_MOVED:
    return !_target_frame_path.empty() && _blocked_flag;
  case Type_USER_INPUT_LOST:
  case Type_CONDUCT_CHANGED:
  case Type_DEBUG:
    return false;
  default:
    return _blocked_flag || _skip_passes_flag;
  }
}

std::size_t Event::push(Frame &frame) {
  const std::size_t size = _frame_path.size();
  _frame_path.emplace_back(&frame, _loop_nbr);
  return size;
}

std::size_t Event::pop() {
  if (!_frame_path.empty()) {
    _frame_path.pop_back();
  }
  return _frame_path.size();
}

bool Event::is_target_frame_path() const {
  if (_frame_path.size() != _target_frame_path.size()) {
    return false;
  }
  for (std::size_t i = _frame_path.size(); i > 0; --i) {
    if (_frame_path[i - 1] != _target_frame_path[i - 1]) {
      return false;
    }
  }
  return true;
}

void Event::trace(const FramePath &path) {
  std::string txt;
  for (const auto &step : path) {
    txt += step.first->get_debug_name();
    txt += ':';
    txt += std::to_string(step.second);
    txt += ' ';
  }
  KIV_LOG(kiv::odbg::Debugger::Level_INFO, "%1%", txt.c_str());
}

void Event::save() {
  _state_arr.push_back(_state_arr.back());
  _conduct_stack.save();
  _mark_stack.save();
}

void Event::restore() {
  // The first state is the view's own and always stays.
  if (_state_arr.size() > 1) {
    _state_arr.pop_back();
  }
  _conduct_stack.restore();
  _mark_stack.restore();
  _mouse.invalidate();
}

void Event::translate(float dx, float dy) {
  _state_arr.back()._affine_transform.translate(dx, dy);
  _conduct_stack.invalidate();
  _mouse.invalidate();
}

void Event::scale(float sx, float sy) {
  _state_arr.back()._affine_transform.scale(sx, sy);
  _conduct_stack.invalidate();
  _mouse.invalidate();
}

void Event::rotate(float turns) {
  _state_arr.back()._affine_transform.rotate(turns);
  _conduct_stack.invalidate();
  _mouse.invalidate();
}

void Event::apply_transform(Point &p) const { get_affine_transform().apply_inverse(p, AffineTransform::Snap::no); }
void Event::apply_transform(Size &s) const { get_affine_transform().apply_inverse(s, AffineTransform::Snap::no); }
void Event::apply_inverse_transform(Point &p) const { get_affine_transform().apply(p, AffineTransform::Snap::no); }
void Event::apply_inverse_transform(Size &s) const { get_affine_transform().apply(s, AffineTransform::Snap::no); }

const AffineTransform &Event::state_transform(unsigned index) const {
  return index < _state_arr.size() ? _state_arr[index]._affine_transform : _state_arr.front()._affine_transform;
}

void Event::convert_to_mark(Point &p, unsigned id) const {
  apply_inverse_transform(p);
  state_transform(_mark_stack.find(id)).apply_inverse(p, AffineTransform::Snap::no);
}

void Event::convert_to_mark(Size &s, unsigned id) const {
  apply_inverse_transform(s);
  state_transform(_mark_stack.find(id)).apply_inverse(s, AffineTransform::Snap::no);
}

void Event::convert_from_mark(Point &p, unsigned id) const {
  state_transform(_mark_stack.find(id)).apply(p, AffineTransform::Snap::no);
  apply_transform(p);
}

void Event::convert_from_mark(Size &s, unsigned id) const {
  state_transform(_mark_stack.find(id)).apply(s, AffineTransform::Snap::no);
  apply_transform(s);
}

} // namespace kiv::zarn
