#include "kiv/tessor/model/PatternInstance.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

PatternInstance::PatternInstance(kiv::vorl::DocumentBase &document)
    : TemporalEvent(document), _class_ref(document), _duration(document), _class_offset(document),
      _core_duration(document), _loop_phase(document), _quiet_flag(document) {}

void PatternInstance::ctor(kiv::vorl::Args &args) {
  _class_ref.ctor(args);
  _position.ctor(args);
  _duration.ctor(args);
  _class_offset.ctor(args);
  _core_duration.ctor(args);
  _loop_phase.ctor(args);
  _quiet_flag.ctor(args);
}

void PatternInstance::declare() {
  kiv::vorl::ClassDescription<PatternInstance> &cdm = kiv::vorl::ClassDescription<PatternInstance>::use();
  cdm.set_name("kiv.tessor.PatternInstance");
  cdm.inherit<TemporalEvent>();
  cdm.push_var_desc(&PatternInstance::_class_ref, "_class_ref");
  cdm.push_var_desc(&PatternInstance::_duration, "_duration");
  cdm.push_var_desc(&PatternInstance::_class_offset, "_class_offset");
  cdm.push_var_desc(&PatternInstance::_core_duration, "_core_duration");
  cdm.push_var_desc(&PatternInstance::_loop_phase, "_loop_phase");
  cdm.push_var_desc(&PatternInstance::_quiet_flag, "_quiet_flag");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
