#include "kiv/tessor/model/NoteKbd.h"

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

NoteKbd::NoteKbd(kiv::vorl::DocumentBase &document) : Note(document), _index(document), _velocity(document) {}

void NoteKbd::declare() {
  kiv::vorl::ClassDescription<NoteKbd> &cdm = kiv::vorl::ClassDescription<NoteKbd>::use();
  cdm.set_name("kiv.tessor.NoteKbd");
  cdm.inherit<Note>();
  cdm.push_var_desc(&NoteKbd::_index, "_index");
  cdm.push_var_desc(&NoteKbd::_velocity, "_velocity");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
