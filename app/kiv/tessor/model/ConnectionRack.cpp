#include "kiv/tessor/model/ConnectionRack.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

ConnectionRack::ConnectionRack(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _src_ref(document), _src_pin(document), _dst_ref(document), _dst_pin(document) {}

void ConnectionRack::ctor(kiv::vorl::Args &args) {
  _src_ref.ctor(args);
  _src_pin.ctor(args);
  _dst_ref.ctor(args);
  _dst_pin.ctor(args);
}

void ConnectionRack::declare() {
  kiv::vorl::ClassDescription<ConnectionRack> &cdm = kiv::vorl::ClassDescription<ConnectionRack>::use();
  cdm.set_name("kiv.tessor.ConnectionRack");
  cdm.push_var_desc(&ConnectionRack::_src_ref, "_src_ref");
  cdm.push_var_desc(&ConnectionRack::_src_pin, "_src_pin");
  cdm.push_var_desc(&ConnectionRack::_dst_ref, "_dst_ref");
  cdm.push_var_desc(&ConnectionRack::_dst_pin, "_dst_pin");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
