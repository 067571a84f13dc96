#include "kiv/tessor/model/PatternClassKbd.h"

#include "kiv/tessor/model/NoteKbd.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/TemporalEventGroupKbdMidiEvent.h"
#include "kiv/tessor/model/TemporalEventGroupKbdNote.h"
#include "kiv/tessor/model/ClientData.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/Selection.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/txt/out/Print.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

#include <stdexcept>

namespace kiv::tessor::model {

PatternClassKbd::PatternClassKbd(kiv::vorl::DocumentBase &document) : PatternClass(document) {}

void PatternClassKbd::declare() {
  kiv::vorl::ClassDescription<PatternClassKbd> &cdm = kiv::vorl::ClassDescription<PatternClassKbd>::use();
  cdm.set_name("kiv.tessor.PatternClassKbd");
  cdm.inherit<PatternClass>();
  kiv::vorl::ClassDescManager::declare(cdm);
}

TemporalEventGroupKbdNote *PatternClassKbd::get_group_kbd_note_ptr() const {
  for (const TemporalEventGroup &group : _temporal_event_group_coll) {
    if (const auto *found = dynamic_cast<const TemporalEventGroupKbdNote *>(&group)) {
      return const_cast<TemporalEventGroupKbdNote *>(found);
    }
  }
  return nullptr;
}

TemporalEventGroupKbdNote &PatternClassKbd::use_group_kbd_note() const {
  TemporalEventGroupKbdNote *notes = get_group_kbd_note_ptr();
  if (notes == nullptr) {
    throw std::runtime_error("PatternClassKbd::use_group_kbd_note(): No note group.");
  }
  return *notes;
}

TemporalEventGroupKbdMidiEvent *PatternClassKbd::get_group_kbd_midi_event_ptr() const {
  for (const TemporalEventGroup &group : _temporal_event_group_coll) {
    if (const auto *found = dynamic_cast<const TemporalEventGroupKbdMidiEvent *>(&group)) {
      return const_cast<TemporalEventGroupKbdMidiEvent *>(found);
    }
  }
  return nullptr;
}

kiv::vorl::Collection<TemporalEvent> *PatternClassKbd::get_midi_event_kbd_coll_ptr() const {
  TemporalEventGroupKbdMidiEvent *events = get_group_kbd_midi_event_ptr();
  return events != nullptr ? &events->_temporal_event_coll : nullptr;
}

bool PatternClassKbd::has_midi_events() const {
  const kiv::vorl::Collection<TemporalEvent> *events = get_midi_event_kbd_coll_ptr();
  return events != nullptr && !events->empty();
}

TemporalEventGroupKbdMidiEvent &PatternClassKbd::ext_use_group_kbd_midi_event() {
  if (TemporalEventGroupKbdMidiEvent *events = get_group_kbd_midi_event_ptr()) {
    return *events;
  }
  const Plugin *plugin = get_ancestor_ptr<Plugin>();
  kiv::vorl::Args group_args;
  group_args.push(plugin != nullptr ? plugin->get_dsp_identifier() : std::string());
  return dynamic_cast<TemporalEventGroupKbdMidiEvent &>(
      *_temporal_event_group_coll.insert<TemporalEventGroupKbdMidiEvent>(group_args));
}

kiv::vorl::Collection<TemporalEvent>::iterator PatternClassKbd::ext_add_note(double position, double duration,
                                                                             std::int64_t index, double velocity) {
  TemporalEventGroupKbdNote *notes = get_group_kbd_note_ptr();
  if (notes == nullptr) {
    kiv::vorl::Args group_args;
    group_args.push(std::string());
    notes = dynamic_cast<TemporalEventGroupKbdNote *>(
        &*_temporal_event_group_coll.insert<TemporalEventGroupKbdNote>(group_args));
  }
  kiv::vorl::Args none;
  auto it = notes->_temporal_event_coll.insert<NoteKbd>(none);
  auto &note = dynamic_cast<NoteKbd &>(*it);
  note._position = position;
  note._duration = duration;
  note._index = index;
  note._velocity = velocity;
  return it;
}

kiv::vorl::Collection<TemporalEvent>::iterator PatternClassKbd::tx_add_note(double position, double duration,
                                                                            std::int64_t index, double velocity) {
  kiv::txt::out::Print text;
  text.print("position=%1% duration=%2% index=%3% velocity=%4% ").arg(position).arg(duration).arg(index).arg(velocity);
  trace_op("kiv::tessor::model::PatternClassKbd::tx_add_note", text);
  return add_note_step([&] { return ext_add_note(position, duration, index, velocity); });
}

kiv::vorl::Collection<TemporalEvent>::iterator PatternClassKbd::tx_add_note(const NoteKbd::RawData &raw_data) {
  trace_op("kiv::tessor::model::PatternClassKbd::tx_add_note");
  return add_note_step([&] { return ext_add_note(raw_data); });
}

kiv::vorl::Collection<TemporalEvent>::iterator
PatternClassKbd::add_note_step(const std::function<kiv::vorl::Collection<TemporalEvent>::iterator()> &add) {
  TemporalEventGroupKbdNote *notes = get_group_kbd_note_ptr();
  if (!start_session()) {
    return notes != nullptr ? notes->_temporal_event_coll.end() : kiv::vorl::Collection<TemporalEvent>::iterator();
  }
  auto it = add();
  Root *root = get_ancestor_ptr<Root>();
  if (ClientData *self = root != nullptr ? root->use_self_client_data() : nullptr) {
    self->use_selection_sequence().ext_replace(*it);
  }
  commit_session("Add Note");
  return it;
}

PatternClassKbd::RawData::RawData(const PatternClassKbd &pattern_class) : PatternClass::RawData(pattern_class) {
  for (const TemporalEventGroup &group : pattern_class._temporal_event_group_coll) {
    if (dynamic_cast<const TemporalEventGroupKbdNote *>(&group) != nullptr) {
      for (const TemporalEvent &event : group._temporal_event_coll) {
        if (const auto *note = dynamic_cast<const NoteKbd *>(&event)) {
          _note_kbd_list.emplace_back(*note);
        }
      }
    } else if (dynamic_cast<const TemporalEventGroupKbdMidiEvent *>(&group) != nullptr) {
      for (const TemporalEvent &event : group._temporal_event_coll) {
        if (const auto *midi_event = dynamic_cast<const MidiEvent *>(&event)) {
          _midi_event_list.emplace_back(*midi_event);
        }
      }
    }
  }
}

void PatternClassKbd::ext_set(const RawData &raw_data) {
  PatternClass::ext_set(raw_data);
  for (const NoteKbd::RawData &note : raw_data._note_kbd_list) {
    ext_add_note(note);
  }
  for (const MidiEvent::RawData &midi_event : raw_data._midi_event_list) {
    ext_add_midi_event(midi_event);
  }
}

kiv::vorl::Collection<TemporalEvent>::iterator PatternClassKbd::ext_add_note(const NoteKbd::RawData &raw_data) {
  return ext_add_note(raw_data._position, raw_data._duration, raw_data._index, raw_data._velocity);
}

kiv::vorl::Collection<TemporalEvent>::iterator PatternClassKbd::ext_add_midi_event(const MidiEvent::RawData &raw_data) {
  return ext_use_group_kbd_midi_event().ext_add_midi_event(raw_data);
}

void PatternClassKbd::RawData::write(kiv::util::BinaryStreamOutputBase &stream) const {
  PatternClass::RawData::write(stream);
  stream.write(static_cast<std::uint32_t>(_note_kbd_list.size()));
  for (const NoteKbd::RawData &note : _note_kbd_list) {
    note.write(stream);
  }
  stream.write(static_cast<std::uint32_t>(_midi_event_list.size()));
  for (const MidiEvent::RawData &event : _midi_event_list) {
    event.write(stream);
  }
}

int PatternClassKbd::RawData::read(kiv::util::BinaryStreamInput &stream) {
  static_cast<void>(PatternClass::RawData::read(stream));
  std::uint32_t count = 0;
  if (stream.read(count) != 0) {
    return 0;
  }
  // Only whole records are read: a count beyond the bytes allocates nothing.
  constexpr std::uint32_t note_size = 28;
  for (std::uint32_t i = 0; i < count && stream.size() >= note_size; ++i) {
    NoteKbd::RawData note;
    note.read(stream);
    _note_kbd_list.push_back(note);
  }
  if (stream.read(count) != 0) {
    return 0;
  }
  constexpr std::uint32_t event_size = 12;
  for (std::uint32_t i = 0; i < count && stream.size() >= event_size; ++i) {
    MidiEvent::RawData event;
    event.read(stream);
    _midi_event_list.push_back(event);
  }
  return 0;
}

} // namespace kiv::tessor::model
