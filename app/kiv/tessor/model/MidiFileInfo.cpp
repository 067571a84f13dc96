#include "kiv/tessor/model/MidiFileInfo.h"

#include "kiv/tessor/midi/MidiFile.h"
#include "kiv/tessor/midi/Track.h"
#include "kiv/tessor/model/MidiEvent.h"
#include "kiv/tessor/model/NoteKbd.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/PatternInstanceKbd.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/Rack.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/TemporalEventGroupKbdNote.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace kiv::tessor::model {

namespace {

// A note's velocity byte: a note-on of velocity 0 would be a note-off.
std::uint8_t velocity_byte(float velocity) {
  const double value = std::floor(static_cast<double>(velocity) * 127.0 + 0.5);
  if (!(value >= 1.0)) {
    return 1;
  }
  return static_cast<std::uint8_t>(std::min(value, 127.0));
}

// Unrolling stops after this many turns of a loop: a peer's core far below
// the instances' minimum would otherwise spin for ever.
constexpr std::int64_t MAX_UNROLL_TURNS = 1 << 20;

} // namespace

void MidiFileInfo::MidiNote::make(const NoteKbd &note) {
  _position = note.get_position();
  _duration = note.get_duration();
  _velocity = static_cast<float>(note.get_velocity());
  _channel = 0;
  const std::int64_t index = note.get_index();
  _index = index >= 0 && index <= 127 ? static_cast<std::uint8_t>(index) : 128;
}

void MidiFileInfo::MidiNote::write(kiv::util::BinaryStreamOutputBase &stream) const {
  stream.write(_position);
  stream.write(_duration);
  stream.write(_velocity);
  stream.write(_channel);
  stream.write(_index);
}

int MidiFileInfo::MidiNote::read(kiv::util::BinaryStreamInput &stream) {
  static_cast<void>(stream.read(_position) == 0 && stream.read(_duration) == 0 && stream.read(_velocity) == 0 &&
                    stream.read(_channel) == 0 && stream.read(_index) == 0);
  return 0;
}

void MidiFileInfo::RawMidiEvent::make(const MidiEvent &event) {
  _position = event.get_position();
  _data.fill(0);
  static_cast<void>(event.get_raw_data(_data.data(), _data.size()));
}

void MidiFileInfo::RawMidiEvent::write(kiv::util::BinaryStreamOutputBase &stream) const {
  stream.write(_position);
  for (std::uint8_t byte : _data) {
    stream.write(byte);
  }
}

int MidiFileInfo::RawMidiEvent::read(kiv::util::BinaryStreamInput &stream) {
  if (stream.read(_position) != 0) {
    return 0;
  }
  for (std::uint8_t &byte : _data) {
    if (stream.read(byte) != 0) {
      break;
    }
  }
  return 0;
}

void MidiFileInfo::MidiTrack::write(kiv::util::BinaryStreamOutputBase &stream) const {
  stream.write(static_cast<std::uint32_t>(_note_arr.size()));
  for (const MidiNote &note : _note_arr) {
    note.write(stream);
  }
  stream.write(static_cast<std::uint32_t>(_evt_arr.size()));
  for (const RawMidiEvent &event : _evt_arr) {
    event.write(stream);
  }
  stream.write(_track_name);
  stream.write(_instrument_name);
  stream.write(_duration);
}

int MidiFileInfo::MidiTrack::read(kiv::util::BinaryStreamInput &stream) {
  std::uint32_t count = 0;
  if (stream.read(count) != 0) {
    return 0;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    if (stream.size() < MidiNote::BYTE_SIZE) {
      return 0;
    }
    MidiNote note;
    note.read(stream);
    _note_arr.push_back(note);
  }
  if (stream.read(count) != 0) {
    return 0;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    if (stream.size() < RawMidiEvent::BYTE_SIZE) {
      return 0;
    }
    RawMidiEvent event;
    event.read(stream);
    _evt_arr.push_back(event);
  }
  static_cast<void>(stream.read(_track_name) == 0 && stream.read(_instrument_name) == 0 &&
                    stream.read(_duration) == 0);
  return 0;
}

void MidiFileInfo::write(kiv::util::BinaryStreamOutputBase &stream) const {
  stream.write(static_cast<std::uint32_t>(_track_arr.size()));
  for (const MidiTrack &track : _track_arr) {
    track.write(stream);
  }
}

int MidiFileInfo::read(kiv::util::BinaryStreamInput &stream) {
  std::uint32_t count = 0;
  if (stream.read(count) != 0) {
    return 0;
  }
  for (std::uint32_t i = 0; i < count && stream.size() >= MidiTrack::MIN_BYTE_SIZE; ++i) {
    MidiTrack track;
    track.read(stream);
    _track_arr.push_back(std::move(track));
  }
  return 0;
}

void MidiFileInfo::push_note_on(NoteOnMapArr &maps, MidiTrack &track, double position, std::uint8_t channel,
                                std::uint8_t note, std::uint8_t velocity) {
  channel &= 15;
  note &= 127;
  velocity &= 127;
  push_note_off(maps, track, position, channel, note);
  if (velocity == 0) {
    return;
  }
  maps[channel][note] = NoteOnEvt{position, static_cast<float>(velocity) / 127.0F, true};
}

void MidiFileInfo::push_note_off(NoteOnMapArr &maps, MidiTrack &track, double position, std::uint8_t channel,
                                 std::uint8_t note) {
  NoteOnEvt &open = maps[channel & 15][note & 127];
  if (!open._open_flag) {
    return;
  }
  const double length = position - open._timestamp;
  if (length > 0.0) {
    MidiNote closed;
    closed._position = open._timestamp;
    closed._duration = length;
    closed._velocity = open._velocity;
    closed._channel = channel & 15;
    closed._index = note & 127;
    track._note_arr.push_back(closed);
  }
  open._open_flag = false;
}

bool MidiFileInfo::read_info(const std::string &path) {
  kiv::tessor::midi::MidiFile file;
  if (file.init(path.c_str()) != 0) {
    return false;
  }
  for (const kiv::tessor::midi::Track &source : file.use_track_arr()) {
    MidiTrack track;
    track._track_name = source._track_name;
    track._instrument_name = source._instrument_name;
    track._duration = source._duration;
    // Sized once: a file may hold millions of notes, and growing the lists
    // step by step would copy them again and again. A note opens with a
    // note-on of its own, so those bound the notes.
    std::size_t nbr_note_ons = 0;
    std::size_t nbr_raw = 0;
    for (const kiv::tessor::midi::ChnEvent &event : source._chn_event_arr) {
      const std::uint8_t status = event._byte_arr[0];
      nbr_note_ons += (status >= 0x90 && status <= 0x9F && (event._byte_arr[2] & 127) != 0) ? 1 : 0;
      nbr_raw += (status >= 0xB0 && status <= 0xEF) ? 1 : 0;
    }
    track._note_arr.reserve(nbr_note_ons);
    track._evt_arr.reserve(nbr_raw);
    auto maps = std::make_unique<NoteOnMapArr>();
    for (const kiv::tessor::midi::ChnEvent &event : source._chn_event_arr) {
      const std::uint8_t status = event._byte_arr[0];
      const std::uint8_t channel = status & 15;
      const std::uint8_t d1 = event._byte_arr[1];
      const std::uint8_t d2 = event._byte_arr[2];
      if (status >= 0x90 && status <= 0x9F) {
        push_note_on(*maps, track, event._timestamp, channel, d1, d2);
      } else if (status >= 0x80 && status <= 0x8F) {
        push_note_off(*maps, track, event._timestamp, channel, d1);
      } else if (status >= 0xB0 && status <= 0xEF) {
        RawMidiEvent raw;
        raw._position = event._timestamp;
        raw._data = {status, d1, d2, 0};
        track._evt_arr.push_back(raw);
      }
    }
    if (!track._note_arr.empty() || !track._evt_arr.empty()) {
      _track_arr.push_back(std::move(track));
    }
  }
  return true;
}

void MidiFileInfo::make(const Root &root) {
  for (const Rack &rack : root._rack_arr) {
    make(rack);
  }
}

void MidiFileInfo::make(const Rack &rack) {
  for (const Plugin &plugin : rack._plugin_arr) {
    make(plugin);
  }
}

void MidiFileInfo::make(const Plugin &plugin) {
  for (const Track &track : plugin._track_arr) {
    if (track.is_visible()) {
      make(track);
    }
  }
}

void MidiFileInfo::make(const Track &track) {
  MidiTrack midi_track;
  const Rack *rack = track.get_ancestor_ptr<Rack>();
  const Plugin *plugin = track.get_ancestor_ptr<Plugin>();
  midi_track._track_name = rack != nullptr ? rack->get_display_name() : std::string();
  midi_track._instrument_name = plugin != nullptr ? plugin->get_display_name() : std::string();
  for (const TemporalEvent &event : track._temporal_event_coll) {
    if (const auto *instance = dynamic_cast<const PatternInstanceKbd *>(&event)) {
      make(midi_track, *instance);
    }
  }
  if (!midi_track._note_arr.empty() || !midi_track._evt_arr.empty()) {
    _track_arr.push_back(std::move(midi_track));
  }
}

void MidiFileInfo::make(const PatternInstanceKbd &instance) {
  MidiTrack midi_track;
  const Rack *rack = instance.get_ancestor_ptr<Rack>();
  const Plugin *plugin = instance.get_ancestor_ptr<Plugin>();
  const auto *pattern_class = dynamic_cast<const PatternClassKbd *>(
      static_cast<const PatternClass *>(instance.use_class_ref()));
  midi_track._track_name = rack != nullptr ? rack->get_display_name() : std::string();
  if (pattern_class != nullptr && !pattern_class->get_name().empty()) {
    midi_track._track_name += " / " + pattern_class->get_name();
  }
  midi_track._instrument_name = plugin != nullptr ? plugin->get_display_name() : std::string();
  if (pattern_class != nullptr) {
    const double offset = instance.get_class_offset();
    if (const TemporalEventGroupKbdNote *notes = pattern_class->get_group_kbd_note_ptr()) {
      for (const TemporalEvent &event : notes->use_temporal_event_coll()) {
        const auto *note = dynamic_cast<const NoteKbd *>(&event);
        if (note == nullptr || note->get_position() < offset) {
          continue;
        }
        MidiNote midi_note;
        midi_note.make(*note);
        midi_track._note_arr.push_back(midi_note);
        midi_track._duration = std::max(midi_track._duration, note->get_end());
      }
    }
    if (const kiv::vorl::Collection<TemporalEvent> *events = pattern_class->get_midi_event_kbd_coll_ptr()) {
      for (const TemporalEvent &event : *events) {
        const auto *midi_event = dynamic_cast<const MidiEvent *>(&event);
        if (midi_event == nullptr || midi_event->get_position() < offset) {
          continue;
        }
        RawMidiEvent raw;
        raw.make(*midi_event);
        midi_track._evt_arr.push_back(raw);
        midi_track._duration = std::max(midi_track._duration, midi_event->get_position());
      }
    }
  }
  _track_arr.push_back(std::move(midi_track));
}

void MidiFileInfo::make(MidiTrack &midi_track, const PatternInstanceKbd &instance) {
  const auto *pattern_class = dynamic_cast<const PatternClassKbd *>(
      static_cast<const PatternClass *>(instance.use_class_ref()));
  const double core = instance.get_core_duration();
  if (pattern_class == nullptr || !(core > 0.0)) {
    return;
  }
  const double position = instance.get_position();
  const double duration = instance.get_duration();
  const double offset = instance.get_class_offset();
  double phase = std::fmod(instance.get_loop_phase_unbounded(), core);
  if (phase < 0.0) {
    phase += core;
  }
  double shift0 = phase - offset + position;
  double start0 = 0.0;
  if (phase > 0.0) {
    shift0 -= core;
    start0 = -core;
  }
  // Calls add(start, end, shift) once per turn of the loop.
  auto unroll = [&](auto &&add) {
    double shift = shift0;
    std::int64_t turns = 0;
    for (double s = start0; s < duration && turns < MAX_UNROLL_TURNS; s += core, shift += core, ++turns) {
      add(shift);
    }
  };
  auto inside = [&](double start, double end, double shift) {
    return offset <= start && end <= offset + core && position <= start + shift && end + shift <= position + duration;
  };
  if (const TemporalEventGroupKbdNote *notes = pattern_class->get_group_kbd_note_ptr()) {
    unroll([&](double shift) {
      for (const TemporalEvent &event : notes->use_temporal_event_coll()) {
        const auto *note = dynamic_cast<const NoteKbd *>(&event);
        if (note == nullptr || !inside(note->get_position(), note->get_end(), shift)) {
          continue;
        }
        MidiNote midi_note;
        midi_note.make(*note);
        midi_note._position = note->get_position() + shift;
        midi_track._note_arr.push_back(midi_note);
        midi_track._duration = std::max(midi_track._duration, note->get_end() + shift);
      }
    });
  }
  if (const kiv::vorl::Collection<TemporalEvent> *events = pattern_class->get_midi_event_kbd_coll_ptr()) {
    unroll([&](double shift) {
      for (const TemporalEvent &event : *events) {
        const auto *midi_event = dynamic_cast<const MidiEvent *>(&event);
        if (midi_event == nullptr || !inside(midi_event->get_position(), midi_event->get_position(), shift)) {
          continue;
        }
        RawMidiEvent raw;
        raw.make(*midi_event);
        raw._position = midi_event->get_position() + shift;
        midi_track._evt_arr.push_back(raw);
        midi_track._duration = std::max(midi_track._duration, raw._position);
      }
    });
  }
}

void MidiFileInfo::write(std::list<kiv::tessor::midi::Track> &track_arr) const {
  for (const MidiTrack &track : _track_arr) {
    write(track_arr.emplace_back(), track);
  }
}

void MidiFileInfo::write(kiv::tessor::midi::Track &midi_track, const MidiTrack &track) {
  midi_track._track_name = track._track_name;
  midi_track._instrument_name = track._instrument_name;
  midi_track._duration = track._duration;
  std::list<kiv::tessor::midi::ChnEvent> events;
  auto push = [&](double position, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
    kiv::tessor::midi::ChnEvent &event = events.emplace_back();
    event._timestamp = position;
    event._byte_arr[0] = b0;
    event._byte_arr[1] = b1;
    event._byte_arr[2] = b2;
  };
  for (const MidiNote &note : track._note_arr) {
    // A note number past 127 would turn into another note.
    if (note._index > 127) {
      continue;
    }
    const std::uint8_t channel = note._channel & 15;
    const std::uint8_t velocity = velocity_byte(note._velocity);
    push(note._position, static_cast<std::uint8_t>(0x90 | channel), note._index, velocity);
    push(note._position + note._duration, static_cast<std::uint8_t>(0x80 | channel), note._index, velocity);
  }
  for (const RawMidiEvent &event : track._evt_arr) {
    push(event._position, event._data[0], event._data[1], event._data[2]);
  }
  // Stable: at one time the note traffic stays ahead of the raw events.
  events.sort();
  midi_track._chn_event_arr = std::move(events);
}

} // namespace kiv::tessor::model
