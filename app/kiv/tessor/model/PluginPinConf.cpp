#include "kiv/tessor/model/PluginPinConf.h"

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

PluginPinConf::PluginPinConf(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _audio_pin_in_conf(document), _audio_pin_out_conf(document),
      _nbr_data_pins_in(document), _nbr_data_pins_out(document) {}

void PluginPinConf::declare() {
  kiv::vorl::ClassDescription<PluginPinConf> &cdm = kiv::vorl::ClassDescription<PluginPinConf>::use();
  cdm.set_name("kiv.tessor.PluginPinConf");
  cdm.push_var_desc(&PluginPinConf::_audio_pin_in_conf, "_audio_pin_in_conf");
  cdm.push_var_desc(&PluginPinConf::_audio_pin_out_conf, "_audio_pin_out_conf");
  cdm.push_var_desc(&PluginPinConf::_nbr_data_pins_in, "_nbr_data_pins_in");
  cdm.push_var_desc(&PluginPinConf::_nbr_data_pins_out, "_nbr_data_pins_out");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
