#pragma once

#include <cstdint>

namespace kiv::lurn {

// One MIDI event of the engine: a short message (status first, unused bytes
// 0) or four bytes of a system-exclusive packet.
struct MidiEvent {
  using ShortMsg = std::uint8_t[4];

  double _timestamp; // seconds of the MIDI clock
  ShortMsg _byte_arr;
};

// MIDI identities of notes: channel × 256 + note number.
class MidiTools {
public:
  static std::int32_t make_unique_midi_note_id(int chn, int note) { return note + (chn & 0xFFFFFF) * 256; }
  static int get_chn_from_midi_note_id(std::int32_t id) { return id >> 8; }
  static int get_note_from_midi_note_id(std::int32_t id) { return id & 0xFF; }
};

} // namespace kiv::lurn
