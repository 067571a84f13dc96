#pragma once

#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// Base of everything placed in time; its position is in beats. Declared
// abstract: only derived classes are made.
class TemporalEvent : public kiv::vorl::Object {
public:
  explicit TemporalEvent(kiv::vorl::DocumentBase &document);
  TemporalEvent(const TemporalEvent &) = delete;
  TemporalEvent &operator=(const TemporalEvent &) = delete;
  // Ordered by position, then reference.
  bool operator<(const TemporalEvent &other) const;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  // An event's content outside the document (paste board snapshots,
  // copies); the derived events' records extend it.
  class RawData {
  public:
    RawData() = default;
    explicit RawData(double position) : _position(position) {}
    explicit RawData(const TemporalEvent &event);
    virtual ~RawData() = default;

    double _position = 0.0;
  };
  // Inside an open transaction.
  void ext_set(const RawData &raw_data);

  kiv::vorl::Float64 _position;

protected:
  // Asks the collection holding this event to be sorted again whenever the
  // event changes; for events whose order readers rely on.
  void sort_holder_on_change();
};

} // namespace kiv::tessor::model
