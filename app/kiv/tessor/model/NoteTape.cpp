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

} // namespace kiv::tessor::model
