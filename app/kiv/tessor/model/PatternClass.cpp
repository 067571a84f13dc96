#include "kiv/tessor/model/PatternClass.h"

#include "kiv/tessor/model/Plugin.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

PatternClass::PatternClass(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _name(document), _temporal_event_group_coll(document) {
  _name.set_inline(true);
  _name.push_encoder_escaped_ascii();
}

void PatternClass::ext_set_name(const std::string &name) { _name.set(name); }

void PatternClass::declare() {
  kiv::vorl::ClassDescription<PatternClass> &cdm = kiv::vorl::ClassDescription<PatternClass>::use();
  cdm.set_name("kiv.tessor.PatternClass");
  cdm.push_var_desc(&PatternClass::_name, "_name");
  cdm.push_var_desc(&PatternClass::_temporal_event_group_coll, "_temporal_event_group_coll");
  cdm.forbid_instantiation();
  kiv::vorl::ClassDescManager::declare(cdm);
}

PatternClass::RawData::RawData(const PatternClass &pattern_class) : _name(pattern_class._name.to_string()) {
  for (const TemporalEventGroup &group : pattern_class._temporal_event_group_coll) {
    if (const auto *curve = dynamic_cast<const AutomationCurve *>(&group)) {
      _automation_curve_list.emplace_back(*curve);
    }
  }
}

void PatternClass::ext_set(const RawData &raw_data) {
  ext_set_name(raw_data._name);
  for (const AutomationCurve::RawData &curve : raw_data._automation_curve_list) {
    ext_use_automation_curve(curve._plugin_scope, curve._param_index).ext_set(curve);
  }
}

AutomationCurve &PatternClass::ext_use_automation_curve(PluginScope scope, std::int64_t index) {
  const Plugin *plugin = get_ancestor_ptr<Plugin>();
  const std::string identifier = plugin != nullptr ? plugin->get_dsp_identifier() : std::string();
  for (TemporalEventGroup &group : _temporal_event_group_coll) {
    auto *curve = dynamic_cast<AutomationCurve *>(&group);
    if (curve != nullptr && curve->matches(identifier, scope, index)) {
      return *curve;
    }
  }
  kiv::vorl::Args args;
  args.push(identifier).push(static_cast<std::int64_t>(scope)).push(index);
  return dynamic_cast<AutomationCurve &>(*_temporal_event_group_coll.insert<AutomationCurve>(args));
}

} // namespace kiv::tessor::model
