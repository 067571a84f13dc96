#include "kiv/lurn/MidiFilterConvNote.h"

#include <algorithm>

namespace kiv::lurn {

MidiFilterConvNote::MidiFilterConvNote() { _chn_flag_arr.fill(true); }

void MidiFilterConvNote::set_chn_filter(int mask) {
  for (int chn = 0; chn < 16; ++chn) {
    _chn_flag_arr.set_bit(chn, ((mask >> chn) & 1) != 0);
  }
}

void MidiFilterConvNote::set_chn_alter(int chn) { _chn_alter = (chn >= 0 && chn < 16) ? chn : -1; }

void MidiFilterConvNote::clear_note() {
  _all_note_flag = false;
  _note_flag_arr.clear();
}

void MidiFilterConvNote::add_note_range(int first, int count) { add_range(_note_flag_arr, first, count); }

void MidiFilterConvNote::clear_velo() {
  _all_velo_flag = false;
  _velo_flag_arr.clear();
}

void MidiFilterConvNote::add_velo_range(int first, int count) { add_range(_velo_flag_arr, first, count); }

void MidiFilterConvNote::add_range(kiv::mem::ArrayBit<128> &bit_arr, int first, int count) {
  const int beg = std::max(first, 0);
  const int end = std::min(first + std::max(count, 0), 128);
  for (int k = beg; k < end; ++k) {
    bit_arr.set_bit(k);
  }
}

MidiFilterConvNote::Result MidiFilterConvNote::process_midi_event(const MidiEvent &evt, std::int32_t &midi_id) const {
  const int status = evt._byte_arr[0];
  const int msg = status & 0xF0;
  const int chn_in = status & 0x0F;
  const int chn = (_chn_alter >= 0) ? _chn_alter : chn_in;
  const int d1 = evt._byte_arr[1] & 0x7F;
  const int d2 = evt._byte_arr[2] & 0x7F;
  if (msg == 0x80 || msg == 0x90) {
    if (!_chn_flag_arr.get_bit(chn_in) || !(_all_note_flag || _note_flag_arr.get_bit(d1)) ||
        !(_all_velo_flag || _velo_flag_arr.get_bit(d2))) {
      return Result_NONE;
    }
    midi_id = MidiTools::make_unique_midi_note_id(chn, d1);
    return (msg == 0x90 && d2 > 0) ? Result_NOTE_ON : Result_NOTE_OFF;
  }
  if (msg == 0xB0 && (d1 == 120 || d1 == 123)) {
    midi_id = MidiTools::make_unique_midi_note_id(chn, 0);
    return Result_ALL_NOTES_OFF;
  }
  return Result_NONE;
}

} // namespace kiv::lurn
