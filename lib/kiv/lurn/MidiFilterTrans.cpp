#include "kiv/lurn/MidiFilterTrans.h"

#include "kiv/odbg/Log.h"

#include <algorithm>

namespace kiv::lurn {

MidiFilterTrans::MidiFilterTrans() {
  _categ_flag_arr.fill(true);
  _voice_flag_arr.fill(true);
  _chn_flag_arr.fill(true);
  _note_off_flag_arr.fill(true);
  _note_on_flag_arr.fill(true);
  _aftert_flag_arr.fill(true);
  _cc_flag_arr.fill(true);
  _pc_range_arr[0] = PcRange{0, 16384};
}

void MidiFilterTrans::set_chn_filter(int mask) {
  _bypass_flag = false;
  for (int chn = 0; chn < 16; ++chn) {
    _chn_flag_arr.set_bit(chn, ((mask >> chn) & 1) != 0);
  }
}

void MidiFilterTrans::set_chn_alter(int chn) { _chn_alter = (chn >= 0 && chn < 16) ? chn : -1; }

void MidiFilterTrans::add_categ(Categ categ) {
  if (categ < 0 || categ >= Categ_NBR_ELT) {
    return;
  }
  _categ_flag_arr.set_bit(categ);
  if (categ == Categ_VOICE) {
    _chn_flag_arr.fill(true);
    _all_voice_flag = true;
  }
}

void MidiFilterTrans::add_voice_msg(VoiceMsg msg) {
  if (msg < 0 || msg >= VoiceMsg_NBR_ELT) {
    return;
  }
  _voice_flag_arr.set_bit(msg);
  switch (msg) {
  case VoiceMsg_NOTE_ON:
    _all_note_on_flag = true;
    break;
  case VoiceMsg_NOTE_OFF:
    _all_note_off_flag = true;
    break;
  case VoiceMsg_AFTERT:
    _all_aftert_flag = true;
    break;
  case VoiceMsg_CC:
    _all_cc_flag = true;
    break;
  case VoiceMsg_PC_BANK:
    set_pc_bank_all();
    break;
  default:
    break;
  }
}

void MidiFilterTrans::set_pc_bank_all() {
  _nbr_pc_ranges = 1;
  _pc_range_arr[0] = PcRange{0, 16384};
}

void MidiFilterTrans::add_pc_bank_range(int first, int count) {
  if (_nbr_pc_ranges >= MAX_NBR_PC_RANGES) {
    KIV_LOG_ERR("MidiFilterTrans::add_pc_bank_range(): No room for a range beyond %1%.", MAX_NBR_PC_RANGES);
    return;
  }
  _pc_range_arr[_nbr_pc_ranges] = PcRange{first, first + count};
  ++_nbr_pc_ranges;
}

void MidiFilterTrans::clear_selective() {
  _bypass_flag = false;
  _all_voice_flag = false;
}

void MidiFilterTrans::clear_note_on() {
  clear_selective();
  _all_note_on_flag = false;
  _note_on_flag_arr.clear();
}

void MidiFilterTrans::clear_note_off() {
  clear_selective();
  _all_note_off_flag = false;
  _note_off_flag_arr.clear();
}

void MidiFilterTrans::clear_aftertouch() {
  clear_selective();
  _all_aftert_flag = false;
  _aftert_flag_arr.clear();
}

void MidiFilterTrans::clear_cc() {
  clear_selective();
  _all_cc_flag = false;
  _cc_flag_arr.clear();
}

void MidiFilterTrans::clear_pc_bank() {
  clear_selective();
  _nbr_pc_ranges = 0;
}

void MidiFilterTrans::clear_voice_msg() {
  clear_note_on();
  clear_note_off();
  clear_aftertouch();
  clear_cc();
  clear_pc_bank();
  _voice_flag_arr.clear();
  _chn_alter = -1;
}

void MidiFilterTrans::clear_all() {
  clear_voice_msg();
  _categ_flag_arr.clear();
}

void MidiFilterTrans::clear_buffers() {
  _sysex_flag = false;
  _bank = 0;
}

bool MidiFilterTrans::has_sysex_end(const MidiEvent &evt) {
  return std::find(std::begin(evt._byte_arr), std::end(evt._byte_arr), 0xF7) != std::end(evt._byte_arr);
}

void MidiFilterTrans::add_range(kiv::mem::ArrayBit<128> &bit_arr, int first, int count) {
  const int beg = std::max(first, 0);
  const int end = std::min(first + std::max(count, 0), 128);
  for (int k = beg; k < end; ++k) {
    bit_arr.set_bit(k);
  }
}

// Inline: runs for every voice message that reaches the selective filter.
inline bool MidiFilterTrans::filter_voice_cmd(const MidiEvent &evt) {
  const int d1 = evt._byte_arr[1] & 0x7F;
  const int d2 = evt._byte_arr[2] & 0x7F;
  switch (evt._byte_arr[0] & 0xF0) {
  case 0x90:
    return _all_note_on_flag || _note_on_flag_arr.get_bit(d1);
  case 0x80:
    return _all_note_off_flag || _note_off_flag_arr.get_bit(d1);
  case 0xA0:
    return _all_aftert_flag || _aftert_flag_arr.get_bit(d1);
  case 0xB0:
    if (d1 == 0) {
      _bank = d2;
    }
    return _all_cc_flag || _cc_flag_arr.get_bit(d1);
  case 0xC0: {
    const int prog = d1 + _bank * 128;
    for (int k = 0; k < _nbr_pc_ranges; ++k) {
      if (prog >= _pc_range_arr[k]._beg && prog < _pc_range_arr[k]._end) {
        return true;
      }
    }
    return false;
  }
  case 0xD0:
    return _voice_flag_arr.get_bit(VoiceMsg_PRESSURE);
  default:
    return _voice_flag_arr.get_bit(VoiceMsg_PITCH);
  }
}

bool MidiFilterTrans::process_event(MidiEvent &evt) {
  if (_bypass_flag) {
    return true;
  }
  const int status = evt._byte_arr[0];
  if (status < 0x80) {
    if (!_sysex_flag) {
      return false;
    }
    _sysex_flag = !has_sysex_end(evt);
    return _categ_flag_arr.get_bit(Categ_COMMON);
  }
  if (status >= 0xF8) {
    return _categ_flag_arr.get_bit(Categ_RT);
  }
  if (status >= 0xF0) {
    _sysex_flag = (status == 0xF0 && !has_sysex_end(evt));
    return _categ_flag_arr.get_bit(Categ_COMMON);
  }
  const bool pass_flag = _categ_flag_arr.get_bit(Categ_VOICE) && _chn_flag_arr.get_bit(status & 0x0F) &&
                         (_all_voice_flag || filter_voice_cmd(evt));
  _sysex_flag = false;
  if (_chn_alter >= 0) {
    evt._byte_arr[0] = static_cast<std::uint8_t>((status & 0xF0) | _chn_alter);
  }
  return pass_flag;
}

} // namespace kiv::lurn
