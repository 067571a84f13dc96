#pragma once

#include "kiv/tessor/model/TemporalEvent.h"
#include "kiv/vorl/object/Blob.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// One MIDI channel message at a position.
class MidiEvent : public TemporalEvent {
public:
  explicit MidiEvent(kiv::vorl::DocumentBase &document);
  MidiEvent(const MidiEvent &) = delete;
  MidiEvent &operator=(const MidiEvent &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Blob _data;
};

} // namespace kiv::tessor::model
