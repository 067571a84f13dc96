#include "kiv/tessor/model/ViewLayoutInfo.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

ViewLayoutInfo::ViewLayoutInfo(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _split_amount(document), _mixer_flag(document) {}

void ViewLayoutInfo::ctor(kiv::vorl::Args &) {
  _split_amount = static_cast<double>(0.6f);
  _mixer_flag = true;
}

void ViewLayoutInfo::declare() {
  kiv::vorl::ClassDescription<ViewLayoutInfo> &cdm = kiv::vorl::ClassDescription<ViewLayoutInfo>::use();
  cdm.set_name("kiv.tessor.ViewLayoutInfo");
  cdm.push_var_desc(&ViewLayoutInfo::_split_amount, "_split_amount");
  cdm.push_var_desc(&ViewLayoutInfo::_mixer_flag, "_mixer_flag");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
