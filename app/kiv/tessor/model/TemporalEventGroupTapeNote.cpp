#include "kiv/tessor/model/TemporalEventGroupTapeNote.h"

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

} // namespace kiv::tessor::model
