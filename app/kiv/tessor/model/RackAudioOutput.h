#pragma once

#include "kiv/tessor/model/Rack.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// The rack of the audio output.
class RackAudioOutput : public Rack {
public:
  explicit RackAudioOutput(kiv::vorl::DocumentBase &document);
  RackAudioOutput(const RackAudioOutput &) = delete;
  RackAudioOutput &operator=(const RackAudioOutput &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();
};

} // namespace kiv::tessor::model
