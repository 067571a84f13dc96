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

NoteKbd::RawData::RawData(const NoteKbd &note)
    : Note::RawData(note), _index(static_cast<std::int32_t>(static_cast<std::int64_t>(note._index))),
      _velocity(note._velocity) {}

void NoteKbd::ext_set(const RawData &raw_data) {
  Note::ext_set(raw_data);
  _index = static_cast<std::int64_t>(raw_data._index);
  _velocity = raw_data._velocity;
}

} // namespace kiv::tessor::model
