#include "kiv/tessor/model/Send.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

Send::Send(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _aux_ref(document), _plugin(document), _post_flag(document), _gain_norm(document) {}

void Send::ctor(kiv::vorl::Args &args) {
  _aux_ref.ctor(args);
  _post_flag = true;
  _gain_norm = 0.75;
}

void Send::declare() {
  kiv::vorl::ClassDescription<Send> &cdm = kiv::vorl::ClassDescription<Send>::use();
  cdm.set_name("kiv.tessor.Send");
  cdm.push_var_desc(&Send::_aux_ref, "_aux_ref");
  cdm.push_var_desc(&Send::_plugin, "_plugin");
  cdm.push_var_desc(&Send::_post_flag, "_post_flag");
  cdm.push_var_desc(&Send::_gain_norm, "_gain_norm");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
