#include "kiv/tessor/model/PatternClassKbd.h"

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

PatternClassKbd::PatternClassKbd(kiv::vorl::DocumentBase &document) : PatternClass(document) {}

void PatternClassKbd::declare() {
  kiv::vorl::ClassDescription<PatternClassKbd> &cdm = kiv::vorl::ClassDescription<PatternClassKbd>::use();
  cdm.set_name("kiv.tessor.PatternClassKbd");
  cdm.inherit<PatternClass>();
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
