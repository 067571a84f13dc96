#include "kiv/tessor/model/PatternClassTape.h"

#include "kiv/odbg/Log.h"
#include "kiv/tessor/model/NoteTape.h"
#include "kiv/tessor/model/Sample.h"
#include "kiv/tessor/model/TemporalEventGroupTapeNote.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/DocumentBase.h"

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

PatternClassTape::RawData::RawData(const PatternClassTape &pattern_class) : PatternClass::RawData(pattern_class) {
  for (const TemporalEventGroup &group : pattern_class._temporal_event_group_coll) {
    if (dynamic_cast<const TemporalEventGroupTapeNote *>(&group) == nullptr) {
      continue;
    }
    for (const TemporalEvent &event : group._temporal_event_coll) {
      if (const auto *note = dynamic_cast<const NoteTape *>(&event)) {
        _note_tape_list.emplace_back(*note);
      }
    }
  }
}

void PatternClassTape::ext_set(const RawData &raw_data) {
  PatternClass::ext_set(raw_data);
  kiv::vorl::DocumentBase &document = use_document();
  for (const NoteTape::RawData &note : raw_data._note_tape_list) {
    Sample *sample = document.get_object<Sample>(note._sample_ref);
    Sample *original = document.get_object<Sample>(note._origin_sample_ref);
    if (sample == nullptr || original == nullptr) {
      KIV_LOG(kiv::odbg::Debugger::Level_WARNING, "PatternClassTape::ext_set(): A tape note's sample is gone.");
      continue;
    }
    ext_set_samples(*sample, *original).ext_set(note);
  }
}

} // namespace kiv::tessor::model
