#include "kiv/tessor/model/Note.h"

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

Note::Note(kiv::vorl::DocumentBase &document) : TemporalEvent(document), _duration(document) {}

void Note::declare() {
  kiv::vorl::ClassDescription<Note> &cdm = kiv::vorl::ClassDescription<Note>::use();
  cdm.set_name("kiv.tessor.Note");
  cdm.inherit<TemporalEvent>();
  cdm.push_var_desc(&Note::_duration, "_duration");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
