#include "kiv/tessor/model/RackAux.h"

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

RackAux::RackAux(kiv::vorl::DocumentBase &document) : Rack(document) {}

void RackAux::declare() {
  kiv::vorl::ClassDescription<RackAux> &cdm = kiv::vorl::ClassDescription<RackAux>::use();
  cdm.set_name("kiv.tessor.RackAux");
  cdm.inherit<Rack>();
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
