#pragma once

#include "kiv/tessor/model/TemporalEventGroup.h"
#include "kiv/vorl/object/Blob.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// The keyboard notes of a pattern, for one instrument plug-in.
class TemporalEventGroupKbdNote : public TemporalEventGroup {
public:
  explicit TemporalEventGroupKbdNote(kiv::vorl::DocumentBase &document);
  TemporalEventGroupKbdNote(const TemporalEventGroupKbdNote &) = delete;
  TemporalEventGroupKbdNote &operator=(const TemporalEventGroupKbdNote &) = delete;
  // The creation hook: the instrument plug-in's identifier.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Blob _dsp_identifier;

protected:
  // A note's end.
  double do_get_event_end(const TemporalEvent &event) const override;
};

} // namespace kiv::tessor::model
