#pragma once

#include "kiv/tessor/model/MidiEvent.h"
#include "kiv/tessor/model/TemporalEventGroup.h"
#include "kiv/vorl/collab/TxSessionGuard.h"
#include "kiv/vorl/object/Blob.h"

#include <string>

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// The MIDI events of a pattern, for one instrument plug-in.
class TemporalEventGroupKbdMidiEvent : public TemporalEventGroup {
public:
  explicit TemporalEventGroupKbdMidiEvent(kiv::vorl::DocumentBase &document);
  TemporalEventGroupKbdMidiEvent(const TemporalEventGroupKbdMidiEvent &) = delete;
  TemporalEventGroupKbdMidiEvent &operator=(const TemporalEventGroupKbdMidiEvent &) = delete;
  // The creation hook: the instrument plug-in's identifier.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();


  std::string get_dsp_identifier() const { return _dsp_identifier.to_string(); }
  void ext_set_dsp_identifier(const std::string &identifier) { _dsp_identifier.set(identifier); }
  // Inside an open transaction.
  EventColl::iterator ext_add_midi_event(const MidiEvent::RawData &raw_data);
  // One undo step "Add Midi Event".
  EventColl::iterator tx_add_midi_event(const MidiEvent::RawData &raw_data);

  kiv::vorl::Blob _dsp_identifier;

protected:
  // The event's position.
  double do_get_event_end(const TemporalEvent &event) const override;

private:
  kiv::vorl::TxSessionGuard _tx_session_guard;
};

} // namespace kiv::tessor::model
