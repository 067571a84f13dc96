#include "kiv/tessor/model/ViewInspectorInfo.h"

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

ViewInspectorInfo::ViewInspectorInfo(kiv::vorl::DocumentBase &document) : kiv::vorl::Object(document) {}

void ViewInspectorInfo::declare() {
  kiv::vorl::ClassDescription<ViewInspectorInfo> &cdm = kiv::vorl::ClassDescription<ViewInspectorInfo>::use();
  cdm.set_name("kiv.tessor.ViewInspectorInfo");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
