#include "sperl/PianoKeyboard.h"

#include "sperl/MessagesDown.h"
#include "sperl/MessagesUp.h"

#include <algorithm>
#include <cmath>

namespace sperl {

float KeyVelocityDefaultMapper::map_velocity(const Coord2D &p) const {
  if (_custom_ptr != nullptr) {
    return _custom_ptr->map_velocity(p);
  }
  const double h = static_cast<double>(_box._down) - _box._up;
  if (h == 0) {
    return 1.0f;
  }
  return static_cast<float>(std::clamp(2 * (p._y - static_cast<double>(_box._up)) / h, 0.0, 2.0));
}

void PianoKeyboard::set_key_pic(int type, int frame, const Picture &pic) {
  if (valid_type(type)) {
    desc(type)._frame_arr.set(frame, pic);
  }
}

void PianoKeyboard::remove_key_pic(int type, int frame) {
  if (valid_type(type)) {
    desc(type)._frame_arr.remove(frame);
  }
}

void PianoKeyboard::set_key_nbr_frames(int type, int n) {
  if (valid_type(type)) {
    desc(type)._frame_arr.resize(n);
  }
}

void PianoKeyboard::set_key_hit_box(int type, const BoundingBoxDefaultChecker &box) {
  if (valid_type(type)) {
    desc(type)._hit_box = box;
  }
}

void PianoKeyboard::set_velocity_mapper(int type, const KeyVelocityDefaultMapper &mapper) {
  if (valid_type(type)) {
    desc(type)._mapper = mapper;
  }
}

void PianoKeyboard::set_nbr_keys(int n) {
  if (n <= 0) {
    std::vector<KeyInfo>().swap(_key_arr);
  } else {
    _key_arr.resize(static_cast<std::size_t>(n));
  }
  if (!valid_key(_latest)) {
    _latest = -1;
  }
}

void PianoKeyboard::set_key_info(int index, int type, int overlay_type, int code, int x, int y) {
  if (!valid_key(index) || !valid_type(type) || (overlay_type >= 0 && !valid_type(overlay_type))) {
    return;
  }
  KeyInfo &k = key(index);
  k._type = type;
  k._overlay_type = overlay_type < 0 ? -1 : overlay_type;
  k._code = code;
  k._x = x;
  k._y = y;
}

void PianoKeyboard::change_type(int index, int type, int overlay_type) {
  if (!valid_key(index) || !valid_type(type) || (overlay_type >= 0 && !valid_type(overlay_type))) {
    return;
  }
  key(index)._type = type;
  key(index)._overlay_type = overlay_type < 0 ? -1 : overlay_type;
}

void PianoKeyboard::set_overlay_intensity(int index, float intensity) {
  if (valid_key(index)) {
    key(index)._overlay_intensity = intensity;
  }
}

float PianoKeyboard::get_overlay_intensity(int index) const {
  return valid_key(index) ? key(index)._overlay_intensity : 0.f;
}

int PianoKeyboard::find_index_by_code(int code) const {
  const auto it = std::find_if(_key_arr.begin(), _key_arr.end(), [code](const KeyInfo &k) { return k._code == code; });
  return it == _key_arr.end() ? -1 : static_cast<int>(it - _key_arr.begin());
}

void PianoKeyboard::set_note_on(int index, float velocity, bool by_user) {
  if (!valid_key(index)) {
    return;
  }
  KeyInfo &k = key(index);
  k._pressed_flag = true;
  KeyEvent event{k._code, by_user, velocity};
  send_custom_event(1, &event);
  k._display_pos = 1;
  invalidate_all();
}

void PianoKeyboard::set_note_off(int index, bool by_user) {
  if (!valid_key(index)) {
    return;
  }
  KeyInfo &k = key(index);
  k._pressed_flag = false;
  KeyEvent event{k._code, by_user, 1.0f};
  send_custom_event(2, &event);
  k._display_pos = 0;
  invalidate_all();
}

bool PianoKeyboard::release_all_keys(bool by_user) {
  bool any_flag = false;
  for (int i = 0; i < get_nbr_keys(); ++i) {
    if (key(i)._pressed_flag) {
      any_flag = true;
      set_note_off(i, by_user);
    }
  }
  invalidate_all();
  return any_flag;
}

bool PianoKeyboard::release_latest_pressed_key() {
  if (_latest < 0) {
    return false;
  }
  const int latest = _latest;
  _latest = -1;
  set_note_off(latest, true);
  invalidate_all();
  return true;
}

void PianoKeyboard::set_note_on_code(int code) {
  const int index = find_index_by_code(code);
  if (index >= 0) {
    set_note_on(index, 1.0f, false);
  }
}

void PianoKeyboard::set_note_off_code(int code) {
  const int index = find_index_by_code(code);
  if (index >= 0) {
    set_note_off(index, false);
  }
}

void PianoKeyboard::set_note_on_off_code(int code, bool on) {
  if (on) {
    set_note_on_code(code);
  } else {
    set_note_off_code(code);
  }
}

void PianoKeyboard::release_latest() {
  if (!_toggle_flag && _latest >= 0) {
    const int latest = _latest;
    _latest = -1;
    set_note_off(latest, true);
    invalidate_all();
  }
}

void PianoKeyboard::hit_key(const Coord2D &window_point) {
  const Coord2D &o = get_coord();
  for (int i = 0; i < get_nbr_keys(); ++i) {
    const KeyInfo &k = key(i);
    const Coord2D p(window_point._x - o._x - k._x, window_point._y - o._y - k._y);
    const ButtonDesc &d = desc(k._type);
    if (!d._hit_box.check_point(p)) {
      continue;
    }
    const float velocity = d._mapper.map_velocity(p);
    if (_toggle_flag) {
      if (k._pressed_flag) {
        set_note_off(i, true);
      } else {
        set_note_on(i, velocity, true);
      }
    } else {
      if (_latest >= 0 && _latest != i) {
        const int latest = _latest;
        _latest = -1;
        set_note_off(latest, true);
        invalidate_all();
      }
      if (!key(i)._pressed_flag) {
        set_note_on(i, velocity, true);
      }
      _latest = i;
    }
    return;
  }
}

void PianoKeyboard::stop_user_action() {
  if (_capture_flag) {
    _capture_flag = false;
    MouseRelease release(*this);
    send_message(release);
  }
}

void PianoKeyboard::do_activate(bool /*flag*/) { invalidate_all(); }

int PianoKeyboard::mouse_click(MouseClick &msg) {
  release_latest();
  stop_user_action();
  if (msg.get_state() == 0) {
    return 0;
  }
  if (!_toggle_flag) {
    MouseCapture capture(*this, MouseCapture::TrackingType_ABSOLUTE);
    _capture_flag = send_message(capture) == 0;
  }
  hit_key(msg.get_pos());
  return 0;
}

int PianoKeyboard::mouse_move(MouseMove &msg) {
  if (_capture_flag && !_toggle_flag) {
    hit_key(msg.get_pos());
  }
  return 0;
}

int PianoKeyboard::mouse_capture_lost(MouseCaptureLost & /*msg*/) {
  _capture_flag = false;
  release_latest();
  return 0;
}

void PianoKeyboard::draw_key(const Rect &zone, RenderingBufferInterface &buf, double position, int type,
                             float alpha) const {
  if (!valid_type(type)) {
    return;
  }
  const FrameArray &frames = desc(type)._frame_arr;
  const FrameArray::Frame &frame =
      frames.use(static_cast<int>(std::floor((frames.size() - 1) * position + 0.5)));
  if (!frame._present_flag) {
    return;
  }
  if (alpha >= 0.99f) {
    frame._pic.blit(zone, buf);
  } else {
    frame._pic.blit_alpha(zone, buf, alpha);
  }
}

int PianoKeyboard::redraw(Redraw &msg) {
  const Rect zone = to_local(msg.get_dest_rect());
  RenderingBufferInterface &buf = msg.get_rend_buf_ref();
  for (int i = get_nbr_keys() - 1; i >= 0; --i) {
    const KeyInfo &k = key(i);
    const Rect key_zone(zone._left - k._x, zone._up - k._y, zone._right - k._x, zone._down - k._y);
    draw_key(key_zone, buf, k._display_pos, k._type, 1.0f);
    if (k._overlay_type >= 0) {
      draw_key(key_zone, buf, k._display_pos, k._overlay_type, k._overlay_intensity);
    }
  }
  if (_mask_flag) {
    _mask.blit(zone, buf);
  }
  return 0;
}

} // namespace sperl
