#include "kiv/tessor/model/AutomationCurve.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/EnumDescManager.h"
#include "kiv/vorl/object/EnumDescription.h"

#include <algorithm>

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

AutomationCurve::RawData::RawData(const AutomationCurve &curve)
    : _dsp_identifier(curve._dsp_identifier.to_string()), _plugin_scope(curve._plugin_scope),
      _param_index(curve._param_index) {
  for (const TemporalEvent &event : curve._temporal_event_coll) {
    if (const auto *point = dynamic_cast<const AutomationPoint *>(&event)) {
      _point_list.emplace_back(*point);
    }
  }
}

kiv::vorl::Collection<TemporalEvent>::iterator AutomationCurve::ext_add_point(const AutomationPoint::RawData &raw_data) {
  kiv::vorl::Args none;
  auto it = _temporal_event_coll.insert<AutomationPoint>(none);
  dynamic_cast<AutomationPoint &>(*it).ext_set(raw_data);
  return it;
}

void AutomationCurve::ext_set(const RawData &raw_data) {
  for (const AutomationPoint::RawData &point : raw_data._point_list) {
    ext_add_point(point);
  }
}

bool AutomationCurve::matches(const std::string &dsp_identifier, PluginScope scope, std::int64_t index) const {
  const kiv::vorl::Blob::Bytes &bytes = _dsp_identifier.get();
  return static_cast<PluginScope>(_plugin_scope) == scope && static_cast<std::int64_t>(_param_index) == index &&
         std::equal(bytes.begin(), bytes.end(), dsp_identifier.begin(), dsp_identifier.end());
}

double AutomationCurve::do_get_event_end(const TemporalEvent &event) const { return event.get_position(); }

} // namespace kiv::tessor::model
