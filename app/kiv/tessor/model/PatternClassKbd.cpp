#include "kiv/tessor/model/PatternClassKbd.h"

#include "kiv/tessor/model/NoteKbd.h"
#include "kiv/tessor/model/TemporalEventGroupKbdNote.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

PatternClassKbd::PatternClassKbd(kiv::vorl::DocumentBase &document) : PatternClass(document) {}

void PatternClassKbd::declare() {
  kiv::vorl::ClassDescription<PatternClassKbd> &cdm = kiv::vorl::ClassDescription<PatternClassKbd>::use();
  cdm.set_name("kiv.tessor.PatternClassKbd");
  cdm.inherit<PatternClass>();
  kiv::vorl::ClassDescManager::declare(cdm);
}

kiv::vorl::Collection<TemporalEvent>::iterator PatternClassKbd::ext_add_note(double position, double duration,
                                                                             std::int64_t index, double velocity) {
  TemporalEventGroupKbdNote *notes = nullptr;
  for (TemporalEventGroup &group : _temporal_event_group_coll) {
    if (auto *found = dynamic_cast<TemporalEventGroupKbdNote *>(&group)) {
      notes = found;
      break;
    }
  }
  if (notes == nullptr) {
    kiv::vorl::Args group_args;
    group_args.push(std::string());
    notes = dynamic_cast<TemporalEventGroupKbdNote *>(
        &*_temporal_event_group_coll.insert<TemporalEventGroupKbdNote>(group_args));
  }
  kiv::vorl::Args none;
  auto it = notes->_temporal_event_coll.insert<NoteKbd>(none);
  auto &note = dynamic_cast<NoteKbd &>(*it);
  note._position = position;
  note._duration = duration;
  note._index = index;
  note._velocity = velocity;
  return it;
}

} // namespace kiv::tessor::model
