#include "kiv/tessor/model/NoteKbd.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"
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

void NoteKbd::RawData::write(kiv::util::BinaryStreamOutputBase &stream) const {
  Note::RawData::write(stream);
  stream.write(_index);
  stream.write(_velocity);
}

int NoteKbd::RawData::read(kiv::util::BinaryStreamInput &stream) {
  static_cast<void>(Note::RawData::read(stream));
  static_cast<void>(stream.read(_index));
  static_cast<void>(stream.read(_velocity));
  return 0;
}

void NoteKbd::intersect_note_index_delta_range(Range<std::int64_t> &range) const {
  range.raise_min(-get_index());
  range.lower_max(127 - get_index());
}

void NoteKbd::intersect_velocity_delta_range(Range<double> &range) const {
  range.raise_min(0.0 - get_velocity());
  range.lower_max(1.0 - get_velocity());
}

std::string NoteKbd::to_name(std::int64_t index) {
  static const char *const letters[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  const std::int64_t remainder = index % 12;
  std::string name = remainder >= 0 ? letters[remainder] : "";
  name += std::to_string(index / 12 - 2);
  return name;
}

} // namespace kiv::tessor::model
