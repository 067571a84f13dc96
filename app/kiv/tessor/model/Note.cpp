#include "kiv/tessor/model/Note.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"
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

void Note::RawData::write(kiv::util::BinaryStreamOutputBase &stream) const {
  TemporalEvent::RawData::write(stream);
  stream.write(_duration);
}

int Note::RawData::read(kiv::util::BinaryStreamInput &stream) {
  static_cast<void>(TemporalEvent::RawData::read(stream));
  static_cast<void>(stream.read(_duration));
  return 0;
}

void Note::do_intersect_position_delta_range(Range<double> &range) const {
  range.raise_min(-get_position());
  range.lower_max(DELTA_MAX);
}

void Note::intersect_duration_delta_range(Range<double> &range) const {
  range.raise_min(MIN_DURATION - get_duration());
  range.lower_max(DELTA_MAX);
}

void Note::intersect_left_duration_delta_range(Range<double> &range) const {
  range.raise_min(-get_position());
  range.lower_max(get_duration() - MIN_DURATION);
}

void Note::ext_set(const RawData &raw_data) {
  TemporalEvent::ext_set(raw_data);
  _duration = raw_data._duration;
}

} // namespace kiv::tessor::model
