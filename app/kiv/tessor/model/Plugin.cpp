#include "kiv/tessor/model/Plugin.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

Plugin::Plugin(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _display_name(document), _dsp_identifier(document), _params_global(document),
      _state(document), _bypass_flag(document), _gain(document), _dry_wet(document), _cue(document),
      _pin_conf(document), _track_arr(document), _pattern_class_coll(document), _client_data_coll(document) {
  _display_name.set_inline(true);
  _display_name.push_encoder_escaped_ascii();
  _dsp_identifier.set_inline(true);
  _dsp_identifier.push_encoder_escaped_ascii();
}

void Plugin::ctor(kiv::vorl::Args &args) {
  _display_name.ctor(args);
  _dsp_identifier.ctor(args);
}

void Plugin::declare() {
  kiv::vorl::ClassDescription<Plugin> &cdm = kiv::vorl::ClassDescription<Plugin>::use();
  cdm.set_name("kiv.tessor.Plugin");
  cdm.push_var_desc(&Plugin::_display_name, "_display_name");
  cdm.push_var_desc(&Plugin::_dsp_identifier, "_dsp_identifier");
  cdm.push_var_desc(&Plugin::_params_global, "_params_global");
  cdm.push_var_desc(&Plugin::_state, "_state");
  cdm.push_var_desc(&Plugin::_bypass_flag, "_bypass_flag");
  cdm.push_var_desc(&Plugin::_gain, "_gain");
  cdm.push_var_desc(&Plugin::_dry_wet, "_dry_wet");
  cdm.push_var_desc(&Plugin::_cue, "_cue");
  cdm.push_var_desc(&Plugin::_pin_conf, "_pin_conf");
  cdm.push_var_desc(&Plugin::_track_arr, "_track_arr");
  cdm.push_var_desc(&Plugin::_pattern_class_coll, "_pattern_class_coll");
  cdm.push_var_desc(&Plugin::_client_data_coll, "_client_data_coll");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
