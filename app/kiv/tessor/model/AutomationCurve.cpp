#include "kiv/tessor/model/AutomationCurve.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/EnumDescManager.h"
#include "kiv/vorl/object/EnumDescription.h"

namespace kiv::tessor::model {

AutomationCurve::AutomationCurve(kiv::vorl::DocumentBase &document)
    : TemporalEventGroup(document), _dsp_identifier(document), _plugin_scope(document), _param_index(document) {
  _dsp_identifier.set_inline(true);
  _dsp_identifier.push_encoder_escaped_ascii();
}

void AutomationCurve::ctor(kiv::vorl::Args &args) {
  _dsp_identifier.ctor(args);
  _plugin_scope.ctor(args);
  _param_index.ctor(args);
}

void AutomationCurve::declare() {
  kiv::vorl::EnumDescription<PluginScope> &desc = kiv::vorl::EnumDescription<PluginScope>::use();
  desc.set_name("kiv.tessor.Plugin.Scope");
  desc.push_enum_desc(PluginScope_MAIN, "Scope_MAIN");
  desc.push_enum_desc(PluginScope_DRYWET, "Scope_DRYWET");
  kiv::vorl::EnumDescManager::declare(desc);
  kiv::vorl::ClassDescription<AutomationCurve> &cdm = kiv::vorl::ClassDescription<AutomationCurve>::use();
  cdm.set_name("kiv.tessor.AutomationCurve");
  cdm.inherit<TemporalEventGroup>();
  cdm.push_var_desc(&AutomationCurve::_dsp_identifier, "_dsp_identifier");
  cdm.push_var_desc(&AutomationCurve::_plugin_scope, "_plugin_scope");
  cdm.push_var_desc(&AutomationCurve::_param_index, "_param_index");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
