#pragma once

#include "kiv/lurn/MidiEvent.h"
#include "kiv/mem/ArrayBit.h"

#include <cstdint>

namespace kiv::lurn {

// Which MIDI notes become Smev notes: channels, note numbers and velocities.
class MidiFilterConvNote {
public:
  enum Result : int {
    Result_NONE = 0,
    Result_NOTE_ON = 1,
    Result_NOTE_OFF = 2,
    Result_ALL_NOTES_OFF = 3,
  };

  MidiFilterConvNote();
  MidiFilterConvNote(const MidiFilterConvNote &other) = default;
  MidiFilterConvNote &operator=(const MidiFilterConvNote &other) = default;
  virtual ~MidiFilterConvNote() = default;

  // Bit n of the 16 low bits accepts channel n.
  void set_chn_filter(int mask);
  // 0 to 15 replaces the channel in the note's identity; anything else keeps it.
  void set_chn_alter(int chn);
  void clear_chn_alter() { _chn_alter = -1; }
  void set_note_all() { _all_note_flag = true; }
  void clear_note();
  void add_note_range(int first, int count);
  void set_velo_all() { _all_velo_flag = true; }
  void clear_velo();
  void add_velo_range(int first, int count);

  Result process_midi_event(const MidiEvent &evt, std::int32_t &midi_id) const;

private:
  static void add_range(kiv::mem::ArrayBit<128> &bit_arr, int first, int count);

  bool _all_note_flag = true;
  kiv::mem::ArrayBit<128> _note_flag_arr;
  bool _all_velo_flag = true;
  kiv::mem::ArrayBit<128> _velo_flag_arr;
  kiv::mem::ArrayBit<16> _chn_flag_arr;
  int _chn_alter = -1;
};

// Inline: every event of the audio thread passes here.
inline MidiFilterConvNote::Result MidiFilterConvNote::process_midi_event(const MidiEvent &evt, std::int32_t &midi_id) const {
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
