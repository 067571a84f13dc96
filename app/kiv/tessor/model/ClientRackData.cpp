#include "kiv/tessor/model/ClientRackData.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

ClientRackData::ClientRackData(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _user_id(document), _solo_flag(document), _mute_flag(document),
      _shrink_flag(document), _shrink_factor(document), _enable_sample_flag(document) {}

void ClientRackData::ctor(kiv::vorl::Args &) {
  _user_id = get_user_id();
  _shrink_factor = 1.0;
}

void ClientRackData::declare() {
  kiv::vorl::ClassDescription<ClientRackData> &cdm = kiv::vorl::ClassDescription<ClientRackData>::use();
  cdm.set_name("kiv.tessor.ClientRackData");
  cdm.push_var_desc(&ClientRackData::_user_id, "_user_id");
  cdm.push_var_desc(&ClientRackData::_solo_flag, "_solo_flag");
  cdm.push_var_desc(&ClientRackData::_mute_flag, "_mute_flag");
  cdm.push_var_desc(&ClientRackData::_shrink_flag, "_shrink_flag");
  cdm.push_var_desc(&ClientRackData::_shrink_factor, "_shrink_factor");
  cdm.push_var_desc(&ClientRackData::_enable_sample_flag, "_enable_sample_flag");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
