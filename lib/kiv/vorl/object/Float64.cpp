#include "kiv/vorl/object/Float64.h"

#include "kiv/odbg/Log.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/BasicTypesName.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::vorl {

void Float64::ctor(Args &args) {
  if (!args.empty()) {
    args.pop(*this);
  }
}

void Float64::trace() {
  Object::trace();
  KIV_LOG(kiv::odbg::Debugger::Level_INFO, "F64 %1% -> %2%", get_old_value(), get_value());
}

void Float64::declare() {
  ClassDescription<Float64> &cdm = ClassDescription<Float64>::use();
  cdm.set_name(BasicTypesName::FLOAT64);
  ClassDescManager::declare(cdm);
}

} // namespace kiv::vorl
