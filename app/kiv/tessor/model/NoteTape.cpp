#include "kiv/tessor/model/NoteTape.h"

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

NoteTape::RawData::RawData(const NoteTape &note)
    : Note::RawData(note), _sample_ref(note._sample_ref.get()), _sample_pos(note._sample_pos),
      _track_index(note._track_index), _origin_sample_ref(note._original_sample_ref.get()),
      _stretch_flag(note._stretch_flag) {}

void NoteTape::ext_set(const RawData &raw_data) {
  Note::ext_set(raw_data);
  _sample_pos = raw_data._sample_pos;
  _track_index = raw_data._track_index;
  _stretch_flag = raw_data._stretch_flag;
}

} // namespace kiv::tessor::model
