#pragma once

#include "kiv/tessor/model/MidiEvent.h"
#include "kiv/tessor/model/NoteKbd.h"
#include "kiv/tessor/model/PatternClass.h"
#include "kiv/vorl/object/Collection.h"

#include <cstdint>
#include <functional>
#include <list>

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::tessor::model {

class TemporalEventGroupKbdMidiEvent;
class TemporalEventGroupKbdNote;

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

    // The base record, then the notes and the MIDI events as counted lists.
    void write(kiv::util::BinaryStreamOutputBase &stream) const;
    // Always 0; only whole records are read.
    int read(kiv::util::BinaryStreamInput &stream);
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
  // One undo step "Add Note" that selects the new note.
  kiv::vorl::Collection<TemporalEvent>::iterator tx_add_note(double position, double duration, std::int64_t index,
                                                             double velocity);
  kiv::vorl::Collection<TemporalEvent>::iterator tx_add_note(const NoteKbd::RawData &raw_data);

  // Looked up on each call: a group erased by an edit leaves nothing
  // behind to dangle.
  TemporalEventGroupKbdNote *get_group_kbd_note_ptr() const;
  // Raises std::runtime_error for a class without its note group.
  TemporalEventGroupKbdNote &use_group_kbd_note() const;
  TemporalEventGroupKbdMidiEvent *get_group_kbd_midi_event_ptr() const;
  kiv::vorl::Collection<TemporalEvent> *get_midi_event_kbd_coll_ptr() const;
  // False also while the group exists but is empty.
  bool has_midi_events() const;
  // Inside an open transaction: made with the plug-in's identifier when
  // missing.
  TemporalEventGroupKbdMidiEvent &ext_use_group_kbd_midi_event();

private:
  kiv::vorl::Collection<TemporalEvent>::iterator
  add_note_step(const std::function<kiv::vorl::Collection<TemporalEvent>::iterator()> &add);
};

} // namespace kiv::tessor::model
