#pragma once

#include "kiv/tessor/model/MidiEvent.h"
#include "kiv/tessor/model/NoteKbd.h"
#include "kiv/tessor/model/PatternClass.h"
#include "kiv/vorl/object/Collection.h"

#include <cstdint>
#include <list>

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// A MIDI pattern class.
class PatternClassKbd : public PatternClass {
public:
  explicit PatternClassKbd(kiv::vorl::DocumentBase &document);
  PatternClassKbd(const PatternClassKbd &) = delete;
  PatternClassKbd &operator=(const PatternClassKbd &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  class RawData : public PatternClass::RawData {
  public:
    RawData() = default;
    explicit RawData(const PatternClassKbd &pattern_class);

    std::list<NoteKbd::RawData> _note_kbd_list;
    std::list<MidiEvent::RawData> _midi_event_list;
  };
  // Inside an open transaction: the base record, then the notes and the
  // MIDI events added to what the class holds.
  void ext_set(const RawData &raw_data);
  kiv::vorl::Collection<TemporalEvent>::iterator ext_add_note(const NoteKbd::RawData &raw_data);
  // Makes the MIDI-event group when missing.
  kiv::vorl::Collection<TemporalEvent>::iterator ext_add_midi_event(const MidiEvent::RawData &raw_data);

  // Inside an open transaction: a note in the class's note group (made
  // when missing).
  kiv::vorl::Collection<TemporalEvent>::iterator ext_add_note(double position, double duration, std::int64_t index,
                                                              double velocity);
};

} // namespace kiv::tessor::model
