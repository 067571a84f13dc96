#pragma once

#include "kiv/tessor/model/PatternInstance.h"
#include "kiv/vorl/object/Float64.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// An instance of an audio pattern class, with fades and a linear gain.
class PatternInstanceTape : public PatternInstance {
public:
  explicit PatternInstanceTape(kiv::vorl::DocumentBase &document);
  PatternInstanceTape(const PatternInstanceTape &) = delete;
  PatternInstanceTape &operator=(const PatternInstanceTape &) = delete;
  // The creation hook: unit gain.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Float64 _fade_in_duration;
  kiv::vorl::Float64 _fade_out_duration;
  kiv::vorl::Float64 _volume_lin;
};

} // namespace kiv::tessor::model
