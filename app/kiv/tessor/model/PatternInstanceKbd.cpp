#include "kiv/tessor/model/PatternInstanceKbd.h"

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

PatternInstanceKbd::PatternInstanceKbd(kiv::vorl::DocumentBase &document) : PatternInstance(document) {}

void PatternInstanceKbd::declare() {
  kiv::vorl::ClassDescription<PatternInstanceKbd> &cdm = kiv::vorl::ClassDescription<PatternInstanceKbd>::use();
  cdm.set_name("kiv.tessor.PatternInstanceKbd");
  cdm.inherit<PatternInstance>();
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
