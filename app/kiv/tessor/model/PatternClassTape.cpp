#include "kiv/tessor/model/PatternClassTape.h"

#include "kiv/odbg/Log.h"
#include "kiv/tessor/model/NoteTape.h"
#include "kiv/tessor/model/Sample.h"
#include "kiv/tessor/model/TemporalEventGroupTapeNote.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/DocumentBase.h"

#include <typeinfo>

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

kiv::vorl::Collection<TemporalEvent> &PatternClassTape::use_note_tape_coll() {
  return const_cast<kiv::vorl::Collection<TemporalEvent> &>(
      static_cast<const PatternClassTape *>(this)->use_note_tape_coll());
}

const kiv::vorl::Collection<TemporalEvent> &PatternClassTape::use_note_tape_coll() const {
  const auto *group = _note_tape_group_ref != 0
                          ? use_document().get_object<TemporalEventGroupTapeNote>(_note_tape_group_ref)
                          : nullptr;
  if (group == nullptr) {
    for (const TemporalEventGroup &candidate : _temporal_event_group_coll) {
      if ((group = dynamic_cast<const TemporalEventGroupTapeNote *>(&candidate)) != nullptr) {
        _note_tape_group_ref = group->get_ref();
        break;
      }
    }
  }
  if (group == nullptr) {
    // The tape makes the group with the class; only a broken peer omits it.
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "PatternClassTape::get_sample () : bad cast");
    throw std::bad_cast();
  }
  return group->_temporal_event_coll;
}

NoteTape &PatternClassTape::get_note_tape() {
  return const_cast<NoteTape &>(static_cast<const PatternClassTape *>(this)->get_note_tape());
}

const NoteTape &PatternClassTape::get_note_tape() const {
  const kiv::vorl::Collection<TemporalEvent> &coll = use_note_tape_coll();
  const NoteTape *note = coll.size() == 1 ? dynamic_cast<const NoteTape *>(&coll.front()) : nullptr;
  if (note == nullptr) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "PatternClassTape::get_sample () : bad cast");
    throw std::bad_cast();
  }
  return *note;
}

Sample &PatternClassTape::get_sample() { return get_note_tape().get_sample(); }

Sample &PatternClassTape::get_stretched_sample() { return get_note_tape().get_stretched_sample(); }

const Sample &PatternClassTape::get_stretched_sample() const { return get_note_tape().get_stretched_sample(); }

Sample &PatternClassTape::get_original_sample() { return get_note_tape().get_original_sample(); }

const Sample &PatternClassTape::get_original_sample() const { return get_note_tape().get_original_sample(); }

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

void PatternClassTape::RawData::write(kiv::util::BinaryStreamOutputBase &stream) const {
  PatternClass::RawData::write(stream);
  stream.write(static_cast<std::uint32_t>(_note_tape_list.size()));
  for (const NoteTape::RawData &note : _note_tape_list) {
    note.write(stream);
  }
}

int PatternClassTape::RawData::read(kiv::util::BinaryStreamInput &stream) {
  static_cast<void>(PatternClass::RawData::read(stream));
  std::uint32_t count = 0;
  if (stream.read(count) != 0) {
    return 0;
  }
  for (std::uint32_t i = 0; i < count && stream.size() >= NoteTape::RawData::SIZE; ++i) {
    NoteTape::RawData note;
    note.read(stream);
    _note_tape_list.push_back(note);
  }
  return 0;
}

void PatternClassTape::ext_set(const RawData &raw_data, MissingSample missing) {
  // Every sample is resolved before anything changes.
  std::vector<std::pair<Sample *, Sample *>> samples;
  samples.reserve(raw_data._note_tape_list.size());
  kiv::vorl::DocumentBase &document = use_document();
  for (const NoteTape::RawData &note : raw_data._note_tape_list) {
    if (missing == MissingSample::raise) {
      Sample &sample = Sample::use(*this, note._sample_ref);
      samples.emplace_back(&sample, &Sample::use(*this, note._origin_sample_ref));
      continue;
    }
    Sample *sample = document.get_object<Sample>(note._sample_ref);
    Sample *original = document.get_object<Sample>(note._origin_sample_ref);
    if (sample == nullptr || original == nullptr) {
      KIV_LOG(kiv::odbg::Debugger::Level_WARNING, "PatternClassTape::ext_set(): A tape note's sample is gone.");
      sample = nullptr;
    }
    samples.emplace_back(sample, original);
  }
  PatternClass::ext_set(raw_data);
  auto sample_it = samples.begin();
  for (const NoteTape::RawData &note : raw_data._note_tape_list) {
    const auto [sample, original] = *sample_it++;
    if (sample != nullptr) {
      ext_set_samples(*sample, *original).ext_set(note);
    }
  }
}

} // namespace kiv::tessor::model
