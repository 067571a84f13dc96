#include "kiv/tessor/model/PatternClassKbd.h"

#include "kiv/tessor/model/NoteKbd.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/TemporalEventGroupKbdMidiEvent.h"
#include "kiv/tessor/model/TemporalEventGroupKbdNote.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

PatternClassKbd::PatternClassKbd(kiv::vorl::DocumentBase &document) : PatternClass(document) {}

void PatternClassKbd::declare() {
  kiv::vorl::ClassDescription<PatternClassKbd> &cdm = kiv::vorl::ClassDescription<PatternClassKbd>::use();
  cdm.set_name("kiv.tessor.PatternClassKbd");
  cdm.inherit<PatternClass>();
  kiv::vorl::ClassDescManager::declare(cdm);
}

kiv::vorl::Collection<TemporalEvent>::iterator PatternClassKbd::ext_add_note(double position, double duration,
                                                                             std::int64_t index, double velocity) {
  TemporalEventGroupKbdNote *notes = nullptr;
  for (TemporalEventGroup &group : _temporal_event_group_coll) {
    if (auto *found = dynamic_cast<TemporalEventGroupKbdNote *>(&group)) {
      notes = found;
      break;
    }
  }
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
  TemporalEventGroupKbdMidiEvent *events = nullptr;
  for (TemporalEventGroup &group : _temporal_event_group_coll) {
    if (auto *found = dynamic_cast<TemporalEventGroupKbdMidiEvent *>(&group)) {
      events = found;
      break;
    }
  }
  if (events == nullptr) {
    const Plugin *plugin = get_ancestor_ptr<Plugin>();
    kiv::vorl::Args group_args;
    group_args.push(plugin != nullptr ? plugin->get_dsp_identifier() : std::string());
    events = dynamic_cast<TemporalEventGroupKbdMidiEvent *>(
        &*_temporal_event_group_coll.insert<TemporalEventGroupKbdMidiEvent>(group_args));
  }
  kiv::vorl::Args none;
  auto it = events->_temporal_event_coll.insert<MidiEvent>(none);
  dynamic_cast<MidiEvent &>(*it).ext_set(raw_data);
  return it;
}

} // namespace kiv::tessor::model
