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

Note::RawData::RawData(const Note &note) : TemporalEvent::RawData(note), _duration(note._duration) {}

void Note::ext_set(const RawData &raw_data) {
  TemporalEvent::ext_set(raw_data);
  _duration = raw_data._duration;
}

} // namespace kiv::tessor::model
