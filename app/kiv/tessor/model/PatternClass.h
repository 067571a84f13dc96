#pragma once

#include "kiv/tessor/model/TemporalEventGroup.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Collection.h"
#include "kiv/vorl/object/Object.h"

#include <string>

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// The content of a pattern: its name and its groups of events. Declared
// abstract: only derived classes are made.
class PatternClass : public kiv::vorl::Object {
public:
  explicit PatternClass(kiv::vorl::DocumentBase &document);
  PatternClass(const PatternClass &) = delete;
  PatternClass &operator=(const PatternClass &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();
  // Inside an open transaction: the name shown on every instance.
  void ext_set_name(const std::string &name);

  kiv::vorl::Blob _name;
  kiv::vorl::Collection<TemporalEventGroup> _temporal_event_group_coll;
};

} // namespace kiv::tessor::model
