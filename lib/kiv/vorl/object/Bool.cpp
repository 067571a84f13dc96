#include "kiv/vorl/object/Bool.h"

#include "kiv/odbg/Log.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/BasicTypesName.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::vorl {

void Bool::ctor(Args &args) {
  if (!args.empty()) {
    args.pop(*this);
  }
}

void Bool::trace() {
  Object::trace();
  KIV_LOG(kiv::odbg::Debugger::Level_INFO, "BOL %1% -> %2%", get_old_value() ? "1" : "0", get_value() ? "1" : "0");
}

void Bool::declare() {
  ClassDescription<Bool> &cdm = ClassDescription<Bool>::use();
  cdm.set_name(BasicTypesName::BOOL);
  ClassDescManager::declare(cdm);
}

} // namespace kiv::vorl
