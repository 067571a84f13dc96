#include "kiv/tessor/model/NoteTape.h"

#include "kiv/odbg/Log.h"
#include "kiv/tessor/model/PatternClassTape.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"
#include "kiv/vorl/object/DocumentBase.h"

#include <typeinfo>

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

NoteTape::NoteTape(kiv::vorl::DocumentBase &document)
    : Note(document), _sample_ref(document), _sample_pos(document), _track_index(document),
      _original_sample_ref(document), _stretch_flag(document) {}

void NoteTape::ctor(kiv::vorl::Args &args) {
  _sample_ref.ctor(args);
  _original_sample_ref.ctor(args);
  _stretch_flag = true;
}

void NoteTape::declare() {
  kiv::vorl::ClassDescription<NoteTape> &cdm = kiv::vorl::ClassDescription<NoteTape>::use();
  cdm.set_name("kiv.tessor.NoteTape");
  cdm.inherit<Note>();
  cdm.push_var_desc(&NoteTape::_sample_ref, "_sample_ref");
  cdm.push_var_desc(&NoteTape::_sample_pos, "_sample_pos");
  cdm.push_var_desc(&NoteTape::_track_index, "_track_index");
  cdm.push_var_desc(&NoteTape::_original_sample_ref, "_original_sample_ref");
  cdm.push_var_desc(&NoteTape::_stretch_flag, "_stretch_flag");
  kiv::vorl::ClassDescManager::declare(cdm);
}

namespace {

Sample &resolve(const NoteTape &note, std::int64_t ref, const char *fail_text) {
  Sample *sample = ref != 0 ? note.use_document().get_object<Sample>(ref) : nullptr;
  if (sample == nullptr) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, fail_text);
    throw std::bad_cast();
  }
  return *sample;
}

} // namespace

NoteTape::RawData::RawData(const NoteTape &note)
    : Note::RawData(note), _sample_ref(note.get_stretched_sample().get_ref()), _sample_pos(note._sample_pos),
      _track_index(note._track_index), _origin_sample_ref(note.get_original_sample().get_ref()),
      _stretch_flag(note._stretch_flag) {}

void NoteTape::RawData::write(kiv::util::BinaryStreamOutputBase &stream) const {
  Note::RawData::write(stream);
  stream.write(_sample_ref);
  stream.write(_sample_pos);
  stream.write(_track_index);
  stream.write(_origin_sample_ref);
  stream.write(static_cast<std::uint8_t>(_stretch_flag ? 1 : 0));
}

int NoteTape::RawData::read(kiv::util::BinaryStreamInput &stream) {
  static_cast<void>(Note::RawData::read(stream));
  static_cast<void>(stream.read(_sample_ref));
  static_cast<void>(stream.read(_sample_pos));
  static_cast<void>(stream.read(_track_index));
  static_cast<void>(stream.read(_origin_sample_ref));
  std::uint8_t flag = 0;
  if (stream.read(flag) == 0) {
    _stretch_flag = flag != 0;
  }
  return 0;
}

bool NoteTape::sample_changed() const { return _sample_ref.did_ref_change() || _stretch_flag.did_value_change(); }

Sample &NoteTape::get_sample() const {
  return _stretch_flag ? resolve(*this, _sample_ref.get(), "NoteTape::get_sample () : bad cast")
                       : resolve(*this, _original_sample_ref.get(), "NoteTape::get_sample () : bad cast");
}

Sample &NoteTape::get_stretched_sample() const {
  return resolve(*this, _sample_ref.get(), "NoteTape::get_stretched_sample () : bad cast");
}

Sample &NoteTape::get_original_sample() const {
  return resolve(*this, _original_sample_ref.get(), "NoteTape::get_original_sample () : bad cast");
}

void NoteTape::intersect_sample_pos_delta_range(Range<double> &range) const {
  range.raise_min(-get_sample_pos());
  range.lower_max(static_cast<double>(2e34f));
}

void NoteTape::intersect_track_index_delta_range(Range<std::int64_t> &range) const {
  const PatternClassTape *pattern_class = get_ancestor_ptr<PatternClassTape>();
  const std::int64_t track_count = pattern_class != nullptr ? pattern_class->get_track_count() : 1;
  range.raise_min(-get_track_index());
  range.lower_max(track_count - get_track_index());
}

void NoteTape::ext_set(const RawData &raw_data) {
  Note::ext_set(raw_data);
  _sample_pos = raw_data._sample_pos;
  _track_index = raw_data._track_index;
  _stretch_flag = raw_data._stretch_flag;
}

} // namespace kiv::tessor::model
