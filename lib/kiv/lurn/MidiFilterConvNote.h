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

} // namespace kiv::lurn
