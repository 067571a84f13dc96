#include "kiv/lurn/MidiFilterConvParamSrc.h"

namespace kiv::lurn {

MidiFilterConvParamSrc::MidiFilterConvParamSrc() { _chn_flag_arr.fill(true); }

void MidiFilterConvParamSrc::set_chn_filter(int mask) {
  for (int chn = 0; chn < 16; ++chn) {
    _chn_flag_arr.set_bit(chn, ((mask >> chn) & 1) != 0);
  }
}

void MidiFilterConvParamSrc::set_chn_alter(int chn) { _chn_alter = (chn >= 0 && chn < 16) ? chn : -1; }

void MidiFilterConvParamSrc::set_type(Type type) {
  _type = type;
  _status_mask = compute_status_mask(type);
  _stateful_flag = (type == Type_CC_14B || type == Type_RPN || type == Type_NRPN || type == Type_PC_BANK);
}

int MidiFilterConvParamSrc::compute_status_mask(Type type) {
  constexpr int NOTE = 1 << 0 | 1 << 1; // 0x8n, 0x9n
  constexpr int CC = 1 << 3;
  switch (type) {
  case Type_NOTE_CHN:
  case Type_NOTE_NOTE:
  case Type_NOTE_VELO:
    return NOTE;
  case Type_NOTE_ON_CHN:
  case Type_NOTE_ON_NOTE:
  case Type_NOTE_ON_VELO:
    // A note-off (0x8n) never starts a note.
    return 1 << 1;
  case Type_NOTE_OFF_CHN:
  case Type_NOTE_OFF_NOTE:
  case Type_NOTE_OFF_VELO:
    return NOTE | CC;
  case Type_AFTERT:
    return 1 << 2;
  case Type_CC_7B:
  case Type_CC_14B:
  case Type_RPN:
  case Type_NRPN:
    return CC;
  case Type_PC:
    return 1 << 4;
  case Type_PC_BANK:
    return CC | 1 << 4;
  case Type_PRESSURE:
    return 1 << 5;
  case Type_PITCH:
    return 1 << 6;
  default:
    return 0;
  }
}

void MidiFilterConvParamSrc::clear_buffers() {
  _select_val = 0;
  _select_index = 0;
}

bool MidiFilterConvParamSrc::process_ctrl_event(const MidiEvent &evt, double &val) {
  const int msg = evt._byte_arr[0] & 0xF0;
  // Data bytes of untrusted input are kept to 7 bits.
  const int d1 = evt._byte_arr[1] & 0x7F;
  const int d2 = evt._byte_arr[2] & 0x7F;
  switch (_type) {
  case Type_CC_7B:
    if (msg == 0xB0 && d1 == _target_index) {
      val = d2 / 127.0;
      return true;
    }
    return false;
  case Type_CC_14B:
    if (msg == 0xB0 && d1 == _target_index) {
      _select_val = (d2 << 7) | (_select_val & 0x7F);
    } else if (msg == 0xB0 && d1 == _target_index + 32) {
      _select_val = (_select_val & 0x3F80) | d2;
    } else {
      return false;
    }
    val = get_select_val_norm();
    return true;
  case Type_RPN:
    return msg == 0xB0 && handle_xrpn(d1, d2, 101, 100, val);
  case Type_NRPN:
    return msg == 0xB0 && handle_xrpn(d1, d2, 99, 98, val);
  case Type_PC:
    if (msg == 0xC0) {
      val = d1 / 127.0;
      return true;
    }
    return false;
  case Type_PC_BANK:
    if (msg == 0xB0 && d1 == 0) {
      _select_val = (d2 << 7) | (_select_val & 0x7F);
      return false;
    }
    if (msg == 0xC0) {
      _select_val = (_select_val & 0x3F80) | d1;
      val = get_select_val_norm();
      return true;
    }
    return false;
  case Type_PRESSURE:
    if (msg == 0xD0) {
      val = d1 / 127.0;
      return true;
    }
    return false;
  case Type_PITCH:
    if (msg == 0xE0) {
      val = (d1 + 128 * d2) / 16383.0;
      return true;
    }
    return false;
  default:
    return false;
  }
}

bool MidiFilterConvParamSrc::handle_xrpn(int ctrl, int d2, int sel_msb, int sel_lsb, double &val) {
  if (ctrl == sel_msb) {
    _select_index = (d2 << 7) | (_select_index & 0x7F);
    return false;
  }
  if (ctrl == sel_lsb) {
    _select_index = (_select_index & 0x3F80) | d2;
    return false;
  }
  if (_select_index != _target_index) {
    return false;
  }
  switch (ctrl) {
  case 6:
    _select_val = (d2 << 7) | (_select_val & 0x7F);
    break;
  case 38:
    _select_val = (_select_val & 0x3F80) | d2;
    break;
  case 96:
    _select_val = (_select_val + 1) & 0x3FFF;
    break;
  case 97:
    _select_val = (_select_val + 0x3FFF) & 0x3FFF;
    break;
  default:
    return false;
  }
  val = get_select_val_norm();
  return true;
}

} // namespace kiv::lurn
