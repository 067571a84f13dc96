#pragma once

#include "kiv/vorl/object/Cue.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// One user's audio and MIDI configuration, carried by cues.
class ClientAudioMidiData : public kiv::vorl::Object {
public:
  explicit ClientAudioMidiData(kiv::vorl::DocumentBase &document);
  ClientAudioMidiData(const ClientAudioMidiData &) = delete;
  ClientAudioMidiData &operator=(const ClientAudioMidiData &) = delete;
  // Ordered by object reference.
  bool operator<(const ClientAudioMidiData &other) const;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Cue _audio_config_cue;
  kiv::vorl::Cue _midi_device_cue;
};

} // namespace kiv::tessor::model
