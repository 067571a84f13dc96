#include "kiv/tessor/model/PatternInstanceKbd.h"

#include "kiv/odbg/Log.h"
#include "kiv/tessor/model/PatternClassKbd.h"

#include <typeinfo>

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

PatternClassKbd &PatternInstanceKbd::get_pattern_class() const {
  auto *pattern_class = dynamic_cast<PatternClassKbd *>(&PatternInstance::get_pattern_class());
  if (pattern_class == nullptr) {
    KIV_LOG(kiv::odbg::Debugger::Level_PANIC, "PatternInstance::get_pattern_class () : no pattern class");
    throw std::bad_cast();
  }
  return *pattern_class;
}

void PatternInstanceKbd::ext_set_class(PatternClassKbd &pattern_class) { ext_point_at(pattern_class); }

} // namespace kiv::tessor::model
