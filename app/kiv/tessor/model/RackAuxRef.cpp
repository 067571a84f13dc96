#include "kiv/tessor/model/RackAuxRef.h"

#include "kiv/tessor/model/RackAux.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

RackAuxRef::RackAuxRef(kiv::vorl::DocumentBase &document) : kiv::vorl::Object(document), _aux_ref(document) {}

void RackAuxRef::ctor(kiv::vorl::Args &args) { _aux_ref.ctor(args); }

void RackAuxRef::declare() {
  kiv::vorl::ClassDescription<RackAuxRef> &cdm = kiv::vorl::ClassDescription<RackAuxRef>::use();
  cdm.set_name("kiv.tessor.RackAuxRef");
  cdm.push_var_desc(&RackAuxRef::_aux_ref, "_aux_ref");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
