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

} // namespace kiv::lurn
