#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::tessor::midi {
class Track;
} // namespace kiv::tessor::midi

namespace kiv::tessor::model {

class MidiEvent;
class NoteKbd;
class PatternInstanceKbd;
class Plugin;
class Rack;
class Root;
class Track;

// MIDI files as complete notes and raw channel messages placed in beats,
// between the file reader and writer and the document's tracks. A plain
// value: copied and kept by its owner.
class MidiFileInfo {
public:
  struct MidiNote {
    double _position = 0.0;
    double _duration = 0.0;
    float _velocity = 0.0F; // 0 to 1
    std::uint8_t _channel = 15;
    std::uint8_t _index = 128; // 128: no note

    // Channel 0; a note number outside 0 to 127 becomes 128 (no note).
    void make(const NoteKbd &note);
    void write(kiv::util::BinaryStreamOutputBase &stream) const;
    // Always 0; a short stream leaves the fields it cannot give.
    int read(kiv::util::BinaryStreamInput &stream);
    static constexpr std::uint32_t BYTE_SIZE = 22;
  };

  struct RawMidiEvent {
    double _position = 0.0;
    std::array<std::uint8_t, 4> _data{};

    void make(const MidiEvent &event);
    void write(kiv::util::BinaryStreamOutputBase &stream) const;
    int read(kiv::util::BinaryStreamInput &stream);
    static constexpr std::uint32_t BYTE_SIZE = 12;
  };

  // A sounding note while a file is read.
  struct NoteOnEvt {
    double _timestamp = 0.0;
    float _velocity = 0.0F;
    bool _open_flag = false;
  };

  struct MidiTrack {
    std::vector<MidiNote> _note_arr; // in the order the notes closed
    std::vector<RawMidiEvent> _evt_arr;
    std::string _track_name;
    std::string _instrument_name;
    double _duration = 0.0;

    void write(kiv::util::BinaryStreamOutputBase &stream) const;
    // Whole list elements only: a count beyond the bytes allocates nothing.
    int read(kiv::util::BinaryStreamInput &stream);
    // Two empty lists, two empty strings and the duration.
    static constexpr std::uint32_t MIN_BYTE_SIZE = 24;
  };

  MidiFileInfo() = default;
  MidiFileInfo(const MidiFileInfo &) = default;
  MidiFileInfo &operator=(const MidiFileInfo &) = default;
  virtual ~MidiFileInfo() = default;

  void reset() { _track_arr.clear(); }

  // Appends the tracks of the file that hold a note or a channel message;
  // false, and nothing appended, when the reader refuses the file.
  bool read_info(const std::string &path);

  void write(kiv::util::BinaryStreamOutputBase &stream) const;
  // Appends what the stream holds; always 0.
  int read(kiv::util::BinaryStreamInput &stream);

  // Export tracks: of every rack, of every plug-in of a rack, of every
  // visible track of a plug-in, of one track (dropped when empty).
  void make(const Root &root);
  void make(const Rack &rack);
  void make(const Plugin &plugin);
  void make(const Track &track);
  // One track holding the instance's class content as it stands in the
  // class, from the class offset on.
  void make(const PatternInstanceKbd &instance);
  // Adds the instance's content, unrolled over its loop, to the track:
  // only what lies whole inside one turn of the loop and inside the
  // instance.
  static void make(MidiTrack &midi_track, const PatternInstanceKbd &instance);

  // One reader track per track.
  void write(std::list<kiv::tessor::midi::Track> &track_arr) const;
  // Note-ons and note-offs (velocity 1 to 127; notes outside 0 to 127 left
  // out) and the raw events, in time order, note traffic first at one time.
  static void write(kiv::tessor::midi::Track &midi_track, const MidiTrack &track);

  std::vector<MidiTrack> _track_arr;

private:
  // The open notes of a track, by channel and note number: a table, since
  // a file may hold millions of notes.
  using NoteOnMap = std::array<NoteOnEvt, 128>;
  using NoteOnMapArr = std::array<NoteOnMap, 16>;

  static void push_note_on(NoteOnMapArr &maps, MidiTrack &track, double position, std::uint8_t channel,
                           std::uint8_t note, std::uint8_t velocity);
  static void push_note_off(NoteOnMapArr &maps, MidiTrack &track, double position, std::uint8_t channel,
                            std::uint8_t note);
};

} // namespace kiv::tessor::model
