#include "kiv/tessor/model/Selection.h"

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

Selection::Selection(kiv::vorl::DocumentBase &document) : kiv::vorl::Object(document), _coll(document) {}

void Selection::declare() {
  kiv::vorl::ClassDescription<Selection> &cdm = kiv::vorl::ClassDescription<Selection>::use();
  cdm.set_name("kiv.tessor.Selection");
  cdm.push_var_desc(&Selection::_coll, "_coll");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
