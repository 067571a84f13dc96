#pragma once

#include "kiv/tessor/model/PatternClass.h"
#include "kiv/vorl/object/Int64.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

class NoteTape;
class Sample;

// An audio pattern class; the lane count is for the audio pattern editor.
class PatternClassTape : public PatternClass {
public:
  explicit PatternClassTape(kiv::vorl::DocumentBase &document);
  PatternClassTape(const PatternClassTape &) = delete;
  PatternClassTape &operator=(const PatternClassTape &) = delete;
  // The creation hook: no arguments; one lane.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  // Inside an open transaction: the class's tape note, playing the sample
  // (stretched) and the original (made in the tape-note group, itself made
  // when missing).
  NoteTape &ext_set_samples(Sample &sample, Sample &original);

  kiv::vorl::Int64 _track_count;
};

} // namespace kiv::tessor::model
