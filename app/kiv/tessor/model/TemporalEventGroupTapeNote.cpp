#include "kiv/tessor/model/TemporalEventGroupTapeNote.h"

#include "kiv/tessor/model/Note.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

TemporalEventGroupTapeNote::TemporalEventGroupTapeNote(kiv::vorl::DocumentBase &document)
    : TemporalEventGroup(document) {}

void TemporalEventGroupTapeNote::declare() {
  kiv::vorl::ClassDescription<TemporalEventGroupTapeNote> &cdm =
      kiv::vorl::ClassDescription<TemporalEventGroupTapeNote>::use();
  cdm.set_name("kiv.tessor.TemporalEventGroupTapeNote");
  cdm.inherit<TemporalEventGroup>();
  kiv::vorl::ClassDescManager::declare(cdm);
}

double TemporalEventGroupTapeNote::do_get_event_end(const TemporalEvent &event) const {
  // A peer's stray event that is no note counts by its position.
  const auto *note = dynamic_cast<const Note *>(&event);
  return note != nullptr ? note->get_end() : event.get_position();
}

} // namespace kiv::tessor::model
