#include "kiv/tessor/model/Master.h"

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

Master::Master(kiv::vorl::DocumentBase &document) : Rack(document) {}

void Master::declare() {
  kiv::vorl::ClassDescription<Master> &cdm = kiv::vorl::ClassDescription<Master>::use();
  cdm.set_name("kiv.tessor.Master");
  cdm.inherit<Rack>();
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
