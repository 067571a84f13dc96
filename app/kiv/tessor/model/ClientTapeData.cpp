#include "kiv/tessor/model/ClientTapeData.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

ClientTapeData::ClientTapeData(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _user_id(document), _input_pin_nbr(document) {}

void ClientTapeData::ctor(kiv::vorl::Args &) {
  _user_id = get_user_id();
  _input_pin_nbr = -1;
}

void ClientTapeData::declare() {
  kiv::vorl::ClassDescription<ClientTapeData> &cdm = kiv::vorl::ClassDescription<ClientTapeData>::use();
  cdm.set_name("kiv.tessor.ClientTapeData");
  cdm.push_var_desc(&ClientTapeData::_user_id, "_user_id");
  cdm.push_var_desc(&ClientTapeData::_input_pin_nbr, "_input_pin_nbr");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
