#include "kiv/tessor/model/ConnectionPlugin.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

ConnectionPlugin::ConnectionPlugin(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _src_ref(document), _src_pin(document), _dst_ref(document), _dst_pin(document) {}

void ConnectionPlugin::ctor(kiv::vorl::Args &args) {
  _src_ref.ctor(args);
  _src_pin.ctor(args);
  _dst_ref.ctor(args);
  _dst_pin.ctor(args);
}

bool ConnectionPlugin::operator<(const ConnectionPlugin &other) const { return get_ref() < other.get_ref(); }

void ConnectionPlugin::declare() {
  kiv::vorl::ClassDescription<ConnectionPlugin> &cdm = kiv::vorl::ClassDescription<ConnectionPlugin>::use();
  cdm.set_name("kiv.tessor.ConnectionPlugin");
  cdm.push_var_desc(&ConnectionPlugin::_src_ref, "_src_ref");
  cdm.push_var_desc(&ConnectionPlugin::_src_pin, "_src_pin");
  cdm.push_var_desc(&ConnectionPlugin::_dst_ref, "_dst_ref");
  cdm.push_var_desc(&ConnectionPlugin::_dst_pin, "_dst_pin");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
