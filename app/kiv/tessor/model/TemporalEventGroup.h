#pragma once

#include "kiv/tessor/model/TemporalEvent.h"
#include "kiv/vorl/object/Collection.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// A group of events of a pattern class.
class TemporalEventGroup : public kiv::vorl::Object {
public:
  explicit TemporalEventGroup(kiv::vorl::DocumentBase &document);
  TemporalEventGroup(const TemporalEventGroup &) = delete;
  TemporalEventGroup &operator=(const TemporalEventGroup &) = delete;
  // Ordered by object reference.
  bool operator<(const TemporalEventGroup &other) const;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Collection<TemporalEvent> _temporal_event_coll;
};

} // namespace kiv::tessor::model
