#include "nudd/MidiModParam.h"

#include <algorithm>
#include <cmath>

namespace nudd {

namespace {

float smooth(float x) { return x * x * (3 - 2 * x); }
float clip(float x) { return std::clamp(x, 0.0f, 1.0f); }
float sq(float x) { return x * x; }
float quad(float x) { return sq(x) * sq(x); }

} // namespace

void MidiModParam::init(double val, long automation_priority) {
  NormalizedParamInterface::init(val, automation_priority);
  update_midi_dest_name();
  _poly_flag = false;
  _mod_val_arr.assign(1, 0.0f);
  _note_flag = false;
}

void MidiModParam::update_midi_dest_name() {
  char name_0[256] = {};
  get_name(name_0, sizeof(name_0));
  name_0[sizeof(name_0) - 1] = '\0';
  _dest.set_name(name_0);
  _dest.set_container(this);
}

void MidiModParam::set_poly_mode(bool poly_flag) {
  _poly_flag = poly_flag;
  _mod_val_arr.assign(poly_flag ? NBR_POLY_ENTRIES : 1, 0.0f);
  _note_flag = false;
}

void MidiModParam::set_curve(int index) {
  _curve = index;
  mod_setting_changed();
}

void MidiModParam::set_sensibility(float value) {
  _sensibility = value;
  mod_setting_changed();
}

void MidiModParam::mod_setting_changed() {
  if (_mod_change_ptr != nullptr) {
    _mod_change_ptr->notify(*this);
  }
}

float MidiModParam::map_mod(int curve, float v) {
  const float a = 2 * v - 1;
  const float sgn = a > 0 ? 1.0f : (a < 0 ? -1.0f : 0.0f);
  const float abs_a = std::fabs(a);
  const auto note = [v] { return static_cast<float>(static_cast<long>(std::floor(128 * v)) % 12); };
  switch (curve) {
  case 0:
    return v;
  case 1:
    return 1 - sq(v - 1);
  case 2:
    return 1 - quad(v - 1);
  case 3:
    return sq(v);
  case 4:
    return quad(v);
  case 5:
    return smooth(v);
  case 6:
    return smooth(clip(4 * v - 1.5f));
  case 7:
    return smooth(clip(4 * v));
  case 8:
    return smooth(clip(4 * v - 3));
  case 9:
    return std::floor(4 * v) * 0.25f;
  case 10:
    return std::floor(16 * v) * 0.0625f;
  case 11:
    return std::floor(v * 32 / 3) * 0.09375f;
  case 12:
    return note() / 12;
  case 13:
    return a;
  case 14:
    return sgn * (1 - sq(abs_a - 1));
  case 15:
    return sgn * (1 - quad(abs_a - 1));
  case 16:
    return sgn * sq(a);
  case 17:
    return sgn * quad(a);
  case 18:
    return sgn * smooth(abs_a);
  case 19:
    return sgn * smooth(clip(4 * abs_a - 1.5f));
  case 20:
    return sgn * smooth(clip(4 * abs_a));
  case 21:
    return sgn * smooth(clip(4 * abs_a - 3));
  case 22:
    return std::floor(4 * v) * 0.5f - 1;
  case 23:
    return std::floor(16 * v) * 0.125f - 1;
  case 24:
    return std::floor(v * 32 / 3) * 0.1875f - 1;
  case 25:
    return note() / 6 - 1;
  default:
    return 0;
  }
}

float MidiModParam::get_midi_mod_val(long note) const {
  if (!_poly_flag || _mod_val_arr.size() < NBR_POLY_ENTRIES) {
    return _mod_val_arr[0];
  }
  if (_note_flag && note >= 0 && note < LATEST) {
    return _mod_val_arr[static_cast<std::size_t>(note)];
  }
  return _mod_val_arr[LATEST];
}

void MidiModParam::clear_mod_val_arr() { std::fill(_mod_val_arr.begin(), _mod_val_arr.end(), 0.0f); }

void MidiModParam::mod_value_changed(ModDest &dest) {
  ModChannel *chn_ptr = dest.use_channel();
  if (chn_ptr == nullptr || !chn_ptr->has_source()) {
    dest_connection_changed(dest);
    return;
  }
  const long k = dest.get_note_id();
  const float m = map_mod(dest.get_value());
  if (_poly_flag) {
    if (k >= 0 && k < LATEST) {
      _mod_val_arr[static_cast<std::size_t>(k)] = m;
    }
    _mod_val_arr[LATEST] = m;
    _note_flag = k >= 0;
  } else {
    _mod_val_arr[0] = m;
  }
  set_mod(_sensibility * m);
  mod_setting_changed();
}

void MidiModParam::dest_connection_changed(ModDest & /*dest*/) {
  clear_mod_val_arr();
  set_mod(0);
}

void MidiAutoParam::do_set_val() {
  const float modulated = std::clamp(get_norm_val() + do_get_mod(-1), 0.0f, 1.0f);
  _mod_val_cache = denormalize_val(modulated);
}

double MidiAutoParam::do_get_mod_val(long note) const {
  if (note < 0) {
    return _mod_val_cache;
  }
  return denormalize_val(std::clamp(get_norm_val() + do_get_mod(note), 0.0f, 1.0f));
}

} // namespace nudd
