#pragma once

#include "kiv/tessor/model/Rack.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

class AudioOutput;

// The rack of the audio output.
class RackAudioOutput : public Rack {
public:
  explicit RackAudioOutput(kiv::vorl::DocumentBase &document);
  RackAudioOutput(const RackAudioOutput &) = delete;
  RackAudioOutput &operator=(const RackAudioOutput &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();
  // Fills a new audio-output rack with its plug-in "Audio Output" of one
  // stereo input (inside a session).
  void ext_init();
  // The chain's last plug-in when it is the audio output, else null.
  AudioOutput *use_audio_output();
};

} // namespace kiv::tessor::model
