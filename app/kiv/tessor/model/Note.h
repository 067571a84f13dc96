#pragma once

#include "kiv/tessor/model/TemporalEvent.h"
#include "kiv/vorl/object/Float64.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// An event with a length in beats.
class Note : public TemporalEvent {
public:
  explicit Note(kiv::vorl::DocumentBase &document);
  Note(const Note &) = delete;
  Note &operator=(const Note &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  class RawData : public TemporalEvent::RawData {
  public:
    RawData() = default;
    explicit RawData(const Note &note);

    double _duration = 0.0;
  };
  // Inside an open transaction: position, then duration.
  void ext_set(const RawData &raw_data);

  kiv::vorl::Float64 _duration;
};

} // namespace kiv::tessor::model
