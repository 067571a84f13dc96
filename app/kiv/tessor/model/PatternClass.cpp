#include "kiv/tessor/model/PatternClass.h"

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

PatternClass::PatternClass(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _name(document), _temporal_event_group_coll(document) {
  _name.set_inline(true);
  _name.push_encoder_escaped_ascii();
}

void PatternClass::ext_set_name(const std::string &name) { _name.set(name); }

void PatternClass::declare() {
  kiv::vorl::ClassDescription<PatternClass> &cdm = kiv::vorl::ClassDescription<PatternClass>::use();
  cdm.set_name("kiv.tessor.PatternClass");
  cdm.push_var_desc(&PatternClass::_name, "_name");
  cdm.push_var_desc(&PatternClass::_temporal_event_group_coll, "_temporal_event_group_coll");
  cdm.forbid_instantiation();
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
