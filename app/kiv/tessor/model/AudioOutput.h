#pragma once

#include "kiv/tessor/model/Plugin.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// The plug-in of the audio-output rack.
class AudioOutput : public Plugin {
public:
  explicit AudioOutput(kiv::vorl::DocumentBase &document);
  AudioOutput(const AudioOutput &) = delete;
  AudioOutput &operator=(const AudioOutput &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();
};

} // namespace kiv::tessor::model
