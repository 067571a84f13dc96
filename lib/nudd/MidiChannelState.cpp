#include "nudd/MidiChannelState.h"

#include "basic/ByteOrder.h"
#include "nudd/MidiReceiverInterface.h"

#include <algorithm>
#include <cmath>

namespace nudd {

int MidiChannelState::init(MidiReceiverInterface *client_ptr, int chn) {
  _client_ptr = client_ptr;
  _chn = chn;
  _keys_down.reset();
  _hold_filter.reset();
  _delayed_off.reset();
  _nrpn_val_arr.assign(NBR_NRPN, 0);
  _pitch_bend = 0;
  _program = 0;
  _bank = 0;
  _nrpn_id = 0;
  _data_entry_type = DataEntry_RPN;
  _rpn_id = 0;
  _bend_range_val = 256;
  _tuning_val = 8192;
  update_bend_range();
  update_tuning();
  update_note_off_filter();
  return 0;
}

void MidiChannelState::restore() {
  _client_ptr = nullptr;
  _chn = -1;
}

void MidiChannelState::midi_note_on(int note, int velo, double detune) {
  _keys_down.set(static_cast<std::size_t>(note));
  _delayed_off.reset(static_cast<std::size_t>(note));
  if (_client_ptr != nullptr) {
    _client_ptr->send_midi_note_on(_chn, note, static_cast<float>(note + detune + _tuning_offset), 0.0f,
                                   static_cast<float>(velo) / 64.0f, 1);
  }
}

void MidiChannelState::midi_note_off(int note, int velo) {
  if (_hold_filter.test(static_cast<std::size_t>(note))) {
    _delayed_off.set(static_cast<std::size_t>(note));
    return;
  }
  _keys_down.reset(static_cast<std::size_t>(note));
  if (_client_ptr != nullptr) {
    _client_ptr->send_midi_note_off(_chn, note, static_cast<float>(velo) / 64.0f);
  }
}

void MidiChannelState::set_aftertouch(int note, int pressure) {
  if (_client_ptr != nullptr) {
    _client_ptr->send_midi_velo(_chn, note, static_cast<float>(pressure) / 64.0f);
  }
}

// Channel pressure reaches the client raw only.
void MidiChannelState::set_chn_pressure(int /*val*/) {}

void MidiChannelState::set_program(int program) {
  _program = program + _bank * 128;
  if (_client_ptr != nullptr) {
    _client_ptr->send_midi_program_change(_chn, _program);
  }
}

void MidiChannelState::set_bank_lsb(int val) { _bank = (_bank & 0x7F) | ((val & 0x7F) << 7); }

void MidiChannelState::set_bank_msb(int val) { _bank = (val & 0x7F) | (_bank & 0x3F80); }

void MidiChannelState::set_pitch_bend(int lsb, int msb) {
  _pitch_bend = (lsb + msb * 128 - 8192) * _bend_step;
  if (_client_ptr != nullptr) {
    _client_ptr->send_midi_pitch_bend(_chn, static_cast<float>(_pitch_bend));
  }
}

void MidiChannelState::set_pitch_bend_range(int lsb, int msb) {
  _bend_range_val = (lsb & 0x7F) + (msb & 0x7F) * 128;
  update_bend_range();
}

void MidiChannelState::transmit_channel_command(int cmd, int data_1, int data_2) {
  if (cmd == 11 && (data_1 == 64 || data_1 == 66)) {
    const bool down = data_2 >= 64;
    bool &pedal = data_1 == 64 ? _sustain : _sostenuto;
    if (down != pedal) {
      pedal = down;
      send_delayed_notes_off();
      update_note_off_filter();
    }
  }
  if (_client_ptr != nullptr) {
    _client_ptr->send_midi_chn_cmd(_chn, cmd, data_1, data_2);
  }
}

void MidiChannelState::set_rpn_id_lsb(int val) {
  _rpn_id = (_rpn_id & 0x3F80) | (val & 0x7F);
  _data_entry_type = DataEntry_RPN;
}

void MidiChannelState::set_rpn_id_msb(int val) {
  _rpn_id = (_rpn_id & 0x7F) | ((val & 0x7F) << 7);
  _data_entry_type = DataEntry_RPN;
}

void MidiChannelState::set_nrpn_id_lsb(int val) {
  _nrpn_id = (_nrpn_id & 0x3F80) | (val & 0x7F);
  _data_entry_type = DataEntry_NRPN;
}

void MidiChannelState::set_nrpn_id_msb(int val) {
  _nrpn_id = (_nrpn_id & 0x7F) | ((val & 0x7F) << 7);
  _data_entry_type = DataEntry_NRPN;
}

void MidiChannelState::set_xrpn_msb(int val) {
  val &= 0x7F;
  if (_data_entry_type == DataEntry_NRPN) {
    if (_nrpn_id >= 0 && _nrpn_id < NBR_NRPN) {
      std::int16_t &v = _nrpn_val_arr[static_cast<std::size_t>(_nrpn_id)];
      v = static_cast<std::int16_t>((val << 7) | (v & 0x7F));
    }
    return;
  }
  switch (_rpn_id) {
  case 0:
    _bend_range_val = (val << 7) | (_bend_range_val & 0x7F);
    update_bend_range();
    break;
  case 1:
    _tuning_val = (val << 7) | (_tuning_val & 0x7F);
    update_tuning();
    break;
  case 2:
    _tuning_val = val << 7;
    update_tuning();
    break;
  case NULL_RPN:
    reset_xrpn();
    break;
  default:
    break;
  }
}

void MidiChannelState::set_xrpn_lsb(int val) {
  val &= 0x7F;
  if (_data_entry_type == DataEntry_NRPN) {
    if (_nrpn_id >= 0 && _nrpn_id < NBR_NRPN) {
      std::int16_t &v = _nrpn_val_arr[static_cast<std::size_t>(_nrpn_id)];
      v = static_cast<std::int16_t>((v & 0x3F80) | val);
    }
    return;
  }
  switch (_rpn_id) {
  case 0:
    _bend_range_val = (_bend_range_val & 0x3F80) | val;
    update_bend_range();
    break;
  case 1:
    _tuning_val = (_tuning_val & 0x3F80) | val;
    update_tuning();
    break;
  case NULL_RPN:
    reset_xrpn();
    break;
  default:
    break;
  }
}

int MidiChannelState::get_rpn_val() const {
  switch (_rpn_id) {
  case 0:
    return _bend_range_val;
  case 1:
    return _tuning_val;
  case 2:
    return _tuning_val >> 7;
  default:
    return 0;
  }
}

int MidiChannelState::get_nrpn_val() const {
  if (_nrpn_id >= 0 && _nrpn_id < NBR_NRPN && !_nrpn_val_arr.empty()) {
    return _nrpn_val_arr[static_cast<std::size_t>(_nrpn_id)];
  }
  return 0;
}

void MidiChannelState::rpn_reset() {
  _rpn_id = 0;
  _bend_range_val = 256;
  _tuning_val = 8192;
  update_bend_range();
  update_tuning();
}

void MidiChannelState::reset_xrpn() { rpn_reset(); }

void MidiChannelState::update_note_off_filter() {
  if (_sustain) {
    _hold_filter.set();
  } else if (_sostenuto) {
    _hold_filter = _keys_down;
  } else {
    _hold_filter.reset();
  }
}

bool MidiChannelState::filter_note_off(int note) {
  if (!_hold_filter.test(static_cast<std::size_t>(note))) {
    return true;
  }
  _delayed_off.set(static_cast<std::size_t>(note));
  return false;
}

void MidiChannelState::send_delayed_notes_off() {
  for (std::size_t note = 0; note < 128; ++note) {
    if (!_delayed_off.test(note)) {
      continue;
    }
    _delayed_off.reset(note);
    if (_keys_down.test(note)) {
      _keys_down.reset(note);
      if (_client_ptr != nullptr) {
        _client_ptr->send_midi_note_off(_chn, static_cast<int>(note), 1.0f);
      }
    }
  }
}

void MidiChannelState::update_bend_range() {
  _bend_range = (_bend_range_val & 0x7F) * 0.01 + (_bend_range_val >> 7);
  _bend_step = _bend_range / 8192.0;
}

void MidiChannelState::update_tuning() { _tuning_offset = (_tuning_val & 0x7F) * 0.01 + ((_tuning_val >> 7) - 64); }

int MidiChannelState::do_read_from_memory(const std::uint8_t *ptr, std::int64_t len) {
  if (ptr == nullptr || len < RECORD_SIZE) {
    return -1;
  }
  if (basic::read_be_i32(ptr) == 0) {
    return 0;
  }
  const float bend = basic::read_be_f32(ptr + 24);
  // A stored record is untrusted: a bend that is no number is not taken.
  if (!std::isfinite(bend)) {
    return 0;
  }
  const auto clamp14 = [](int v) { return std::clamp(v, 0, 0x3FFF); };
  _program = basic::read_be_i32(ptr + 8);
  _bank = clamp14(basic::read_be_i16(ptr + 12));
  _sustain = ptr[14] != 0;
  _sostenuto = ptr[15] != 0;
  _rpn_id = clamp14(basic::read_be_i16(ptr + 16));
  _nrpn_id = clamp14(basic::read_be_i16(ptr + 18));
  _tuning_val = clamp14(basic::read_be_i16(ptr + 20));
  _bend_range_val = clamp14(basic::read_be_i16(ptr + 22));
  _pitch_bend = bend;
  update_bend_range();
  update_tuning();
  update_note_off_filter();
  if (_client_ptr != nullptr) {
    _client_ptr->send_midi_pitch_bend(_chn, static_cast<float>(_pitch_bend));
  }
  return 0;
}

int MidiChannelState::do_write_to_memory(std::uint8_t *ptr) const {
  basic::write_be_i32(ptr, 1);
  basic::write_be_i32(ptr + 4, _chn);
  basic::write_be_i32(ptr + 8, _program);
  basic::write_be_i16(ptr + 12, static_cast<std::int16_t>(_bank));
  ptr[14] = _sustain ? 1 : 0;
  ptr[15] = _sostenuto ? 1 : 0;
  basic::write_be_i16(ptr + 16, static_cast<std::int16_t>(_rpn_id));
  basic::write_be_i16(ptr + 18, static_cast<std::int16_t>(_nrpn_id));
  basic::write_be_i16(ptr + 20, static_cast<std::int16_t>(_tuning_val));
  basic::write_be_i16(ptr + 22, static_cast<std::int16_t>(_bend_range_val));
  basic::write_be_f32(ptr + 24, static_cast<float>(_pitch_bend));
  return 0;
}

} // namespace nudd
