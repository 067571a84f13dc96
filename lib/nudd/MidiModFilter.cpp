#include "nudd/MidiModFilter.h"

namespace nudd {

namespace {

bool is_all_notes_off(int cmd, int data_1) { return cmd == 11 && (data_1 == 120 || data_1 == 123); }

} // namespace

void MidiModFilter::publish(float value, long note) { _src.set_value(value, note, true); }

bool MidiModFilterKeys::filter_message(int chn, int note) const {
  return (_chn < 0 || _chn == chn) && note >= 0 && note < KeyboardCore::NBR_NOTES && _keys_filter.is_note_on(note);
}

void MidiModFilterKeys::init_keys(const Keyboard *keys_ptr, int chn) {
  if (keys_ptr != nullptr) {
    _keys_filter = *keys_ptr;
  }
  _chn = chn;
}

int MidiModFilterPitch::choose_note(int note) const {
  switch (_mode) {
  case 0:
    return _kbd.get_cur_note_on();
  case 1:
    return _kbd.use_keyboard().find_lowest_note_on();
  case 2:
    return _kbd.use_keyboard().find_highest_note_on();
  default:
    return note;
  }
}

void MidiModFilterPitch::update_source(int note, bool force) {
  const int chosen = choose_note(note);
  if (chosen >= 0) {
    publish(convert_note_to_mod(chosen), note);
  } else if (force) {
    publish(0, note);
  }
}

int MidiModFilterPitch::do_send_midi_note_on(int chn, int note, float, float, float, int) {
  if (!filter_message(chn, note)) {
    return 0;
  }
  _kbd.note_on(note);
  const int chosen = choose_note(note);
  if (chosen >= 0) {
    publish(convert_note_to_mod(chosen), note);
  }
  return 1;
}

int MidiModFilterPitch::do_send_midi_note_off(int chn, int note, float) {
  if (!filter_message(chn, note)) {
    return 0;
  }
  _kbd.note_off(note);
  if (_mod_on_note_off_flag) {
    update_source(note, false);
  }
  return 1;
}

int MidiModFilterPitch::do_send_midi_chn_cmd(int, int cmd, int data_1, int) {
  if (is_all_notes_off(cmd, data_1)) {
    _kbd.all_notes_off();
    update_source(-1, data_1 == 120);
  }
  return 1;
}

int MidiModFilterPitch::do_send_midi_reset() {
  _kbd.all_notes_off();
  return 1;
}

int MidiModFilterVelo::do_send_midi_note_on(int chn, int note, float, float, float velo, int press_flag) {
  if (!filter_message(chn, note)) {
    return 0;
  }
  if (press_flag != 0) {
    _kbd.note_on(note);
  }
  if (note == _kbd.get_cur_note_on()) {
    _velo = velo;
  }
  publish(convert_velo_to_mod(_velo), note);
  return 1;
}

int MidiModFilterVelo::do_send_midi_note_off(int chn, int note, float) {
  if (!filter_message(chn, note)) {
    return 0;
  }
  _kbd.note_off(note);
  return 1;
}

int MidiModFilterVelo::do_send_midi_chn_cmd(int, int cmd, int data_1, int) {
  if (!is_all_notes_off(cmd, data_1)) {
    return 0;
  }
  _kbd.all_notes_off();
  return 1;
}

int MidiModFilterVelo::do_send_midi_reset() {
  _kbd.all_notes_off();
  return 1;
}

int MidiModFilterAftertouch::do_send_midi_velo(int chn, int note, float pressure) {
  if (!filter_message(chn, note)) {
    return 0;
  }
  publish(pressure * 0.5f, note);
  return 1;
}

int MidiModFilterChPress::do_send_midi_chn_cmd(int, int cmd, int data_1, int) {
  if (cmd != 13) {
    return 0;
  }
  publish(static_cast<float>(data_1) / 128.0f, -1);
  return 1;
}

int MidiModFilterPitchBend::do_send_midi_chn_cmd(int chn, int cmd, int data_1, int data_2) {
  if ((_chn >= 0 && _chn != chn) || cmd != 14) {
    return 0;
  }
  publish(static_cast<float>(data_1 + 128 * data_2) / 16384.0f, -1);
  return 1;
}

int MidiModFilterCc7b::do_send_midi_cc(int chn, int ctrl, int val) {
  if ((_chn >= 0 && _chn != chn) || ctrl != _ctrl) {
    return 0;
  }
  publish(static_cast<float>(val) / 128.0f, -1);
  return 1;
}

int MidiModFilterCc14b::do_send_midi_cc(int chn, int ctrl, int val) {
  if (_chn >= 0 && _chn != chn) {
    return 0;
  }
  if (ctrl == _ctrl_lsb) {
    _lsb = val;
  } else if (ctrl == _ctrl_msb) {
    _msb = val;
  } else {
    return 0;
  }
  update_source();
  return 1;
}

int MidiModFilterCc14b::do_send_midi_chn_cmd(int, int cmd, int data_1, int) {
  if (!is_all_notes_off(cmd, data_1)) {
    return 0;
  }
  _msb = 0;
  _lsb = 0;
  return 1;
}

int MidiModFilterCc14b::do_send_midi_reset() {
  _msb = 0;
  _lsb = 0;
  return 1;
}

int MidiModFilterTrigVelo::do_send_midi_note_on(int chn, int note, float, float, float velo, int) {
  if (!filter_message(chn, note)) {
    return 0;
  }
  const bool held_before = _kbd.has_key_pressed();
  _kbd.note_on(note);
  if (!(get_trig_mode() == 1 && held_before)) {
    _trig_velo = velo;
    publish(velo, -1);
  }
  return 1;
}

int MidiModFilterTrigVelo::do_send_midi_note_off(int chn, int note, float) {
  if (!filter_message(chn, note)) {
    return 0;
  }
  const int mono_before = _kbd.get_active_mono_note();
  _kbd.note_off(note, true);
  if (!_kbd.has_key_pressed()) {
    publish(-1, -1);
  } else if (get_trig_mode() == 2 && _kbd.get_active_mono_note() != mono_before) {
    publish(_trig_velo, -1);
  }
  return 1;
}

int MidiModFilterTrigVelo::do_send_midi_chn_cmd(int, int cmd, int data_1, int) {
  if (!is_all_notes_off(cmd, data_1)) {
    return 0;
  }
  _kbd.all_notes_off();
  publish(0, -1);
  return 1;
}

void MidiModFilterTrigVelo::touch() {
  if (_src.get_value() != 0 || _src.get_note_id() != -1) {
    publish(0, -1);
  }
}

} // namespace nudd
