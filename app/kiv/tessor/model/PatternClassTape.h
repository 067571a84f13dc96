#pragma once

#include "kiv/tessor/model/NoteTape.h"
#include "kiv/tessor/model/PatternClass.h"
#include "kiv/vorl/object/Int64.h"

#include <list>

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

  class RawData : public PatternClass::RawData {
  public:
    RawData() = default;
    explicit RawData(const PatternClassTape &pattern_class);

    std::list<NoteTape::RawData> _note_tape_list;
  };
  // Inside an open transaction: the base record, then one tape note per
  // record whose two samples still exist in this document (others are
  // skipped).
  void ext_set(const RawData &raw_data);

  // Inside an open transaction: the class's tape note, playing the sample
  // (stretched) and the original (made in the tape-note group, itself made
  // when missing).
  NoteTape &ext_set_samples(Sample &sample, Sample &original);

  kiv::vorl::Int64 _track_count;
};

} // namespace kiv::tessor::model
