#include "kiv/tessor/model/PatternClassTape.h"

#include "kiv/tessor/model/NoteTape.h"
#include "kiv/tessor/model/TemporalEventGroupTapeNote.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

PatternClassTape::PatternClassTape(kiv::vorl::DocumentBase &document)
    : PatternClass(document), _track_count(document) {}

void PatternClassTape::ctor(kiv::vorl::Args &) { _track_count = 1; }

void PatternClassTape::declare() {
  kiv::vorl::ClassDescription<PatternClassTape> &cdm = kiv::vorl::ClassDescription<PatternClassTape>::use();
  cdm.set_name("kiv.tessor.PatternClassTape");
  cdm.inherit<PatternClass>();
  cdm.push_var_desc(&PatternClassTape::_track_count, "_track_count");
  kiv::vorl::ClassDescManager::declare(cdm);
}

NoteTape &PatternClassTape::ext_set_samples(Sample &sample, Sample &original) {
  TemporalEventGroupTapeNote *notes = nullptr;
  for (TemporalEventGroup &group : _temporal_event_group_coll) {
    if (auto *found = dynamic_cast<TemporalEventGroupTapeNote *>(&group)) {
      notes = found;
      break;
    }
  }
  if (notes == nullptr) {
    kiv::vorl::Args none;
    notes = dynamic_cast<TemporalEventGroupTapeNote *>(
        &*_temporal_event_group_coll.insert<TemporalEventGroupTapeNote>(none));
  }
  kiv::vorl::Args args;
  args.push(sample.get_ref()).push(original.get_ref());
  return dynamic_cast<NoteTape &>(*notes->_temporal_event_coll.insert<NoteTape>(args));
}

} // namespace kiv::tessor::model
