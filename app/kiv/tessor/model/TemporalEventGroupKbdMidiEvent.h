#pragma once

#include "kiv/tessor/model/TemporalEventGroup.h"
#include "kiv/vorl/object/Blob.h"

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

  kiv::vorl::Blob _dsp_identifier;

protected:
  // The event's position.
  double do_get_event_end(const TemporalEvent &event) const override;
};

} // namespace kiv::tessor::model
