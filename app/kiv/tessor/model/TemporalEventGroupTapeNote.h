#pragma once

#include "kiv/tessor/model/TemporalEventGroup.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// The tape note of an audio pattern.
class TemporalEventGroupTapeNote : public TemporalEventGroup {
public:
  explicit TemporalEventGroupTapeNote(kiv::vorl::DocumentBase &document);
  TemporalEventGroupTapeNote(const TemporalEventGroupTapeNote &) = delete;
  TemporalEventGroupTapeNote &operator=(const TemporalEventGroupTapeNote &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

protected:
  // A note's end.
  double do_get_event_end(const TemporalEvent &event) const override;
};

} // namespace kiv::tessor::model
