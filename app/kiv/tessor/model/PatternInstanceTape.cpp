#include "kiv/tessor/model/PatternInstanceTape.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

PatternInstanceTape::PatternInstanceTape(kiv::vorl::DocumentBase &document)
    : PatternInstance(document), _fade_in_duration(document), _fade_out_duration(document), _volume_lin(document) {}

void PatternInstanceTape::ctor(kiv::vorl::Args &) { _volume_lin = 1.0; }

void PatternInstanceTape::declare() {
  kiv::vorl::ClassDescription<PatternInstanceTape> &cdm = kiv::vorl::ClassDescription<PatternInstanceTape>::use();
  cdm.set_name("kiv.tessor.PatternInstanceTape");
  cdm.inherit<PatternInstance>();
  cdm.push_var_desc(&PatternInstanceTape::_fade_in_duration, "_fade_in_duration");
  cdm.push_var_desc(&PatternInstanceTape::_fade_out_duration, "_fade_out_duration");
  cdm.push_var_desc(&PatternInstanceTape::_volume_lin, "_volume_lin");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
