#include "kiv/tessor/model/PatternClassTape.h"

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

} // namespace kiv::tessor::model
