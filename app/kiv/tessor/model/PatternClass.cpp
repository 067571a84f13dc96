#include "kiv/tessor/model/PatternClass.h"

#include "kiv/tessor/model/PatternInstance.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/txt/out/Print.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/ClassDescriptionMaster.h"

#include <typeinfo>

namespace kiv::tessor::model {

PatternClass::PatternClass(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _name(document), _temporal_event_group_coll(document),
      _tx_session_guard(document) {
  _name.set_inline(true);
  _name.push_encoder_escaped_ascii();
  require_sync_operations();
}

void PatternClass::do_pre_sync() { _duration_need_update_flag = true; }

double PatternClass::get_duration() const {
  if (!_duration_need_update_flag) {
    return _duration;
  }
  _duration = 0.0;
  for (const TemporalEventGroup &group : _temporal_event_group_coll) {
    const double duration = group.get_duration();
    if (duration > _duration) {
      _duration = duration;
    }
  }
  _duration_need_update_flag = false;
  return _duration;
}

bool PatternClass::start_session(bool record) {
  if (record) {
    Root *root = get_ancestor_ptr<Root>();
    if (root == nullptr) {
      return false;
    }
    _tx_session_guard.prepare_record(root->use_scribe());
  }
  return _tx_session_guard.start();
}

void PatternClass::commit_session(const std::string &label) {
  if (Root *root = get_ancestor_ptr<Root>()) {
    root->set_scribe_metadata(label);
  }
  _tx_session_guard.commit();
}

void PatternClass::tx_set_name(const std::string &name) {
  trace_op("kiv::tessor::model::PatternClass::tx_set_name");
  if (!start_session()) {
    return;
  }
  ext_set_name(name);
  commit_session("Change Pattern Class Name");
}

PatternClass::GroupColl::iterator PatternClass::find(const TemporalEventGroup &group) {
  return _temporal_event_group_coll.find(group);
}

PatternClass::GroupColl::iterator PatternClass::find(const std::string &dsp_identifier, PluginScope scope,
                                                     std::int64_t index, kiv::vorl::FindMask mask) {
  return _temporal_event_group_coll.find(
      [&](const TemporalEventGroup &group) {
        const auto *curve = dynamic_cast<const AutomationCurve *>(&group);
        return curve != nullptr && curve->matches(dsp_identifier, scope, index);
      },
      mask);
}

PatternClass::GroupColl::iterator PatternClass::ext_add_automation_curve(const AutomationCurve::RawData &raw_data) {
  auto it = find(raw_data._dsp_identifier, raw_data._plugin_scope, raw_data._param_index);
  if (it == _temporal_event_group_coll.end()) {
    kiv::vorl::Args args;
    args.push(raw_data._dsp_identifier)
        .push(static_cast<std::int64_t>(raw_data._plugin_scope))
        .push(raw_data._param_index);
    it = _temporal_event_group_coll.insert<AutomationCurve>(args);
    if (it == _temporal_event_group_coll.end()) {
      return it;
    }
  }
  dynamic_cast<AutomationCurve &>(*it).ext_set(raw_data);
  return it;
}

PatternClass::GroupColl::iterator PatternClass::tx_add_automation_curve(const AutomationCurve::RawData &raw_data) {
  trace_op("kiv::tessor::model::PatternClass::tx_add_automation_curve");
  if (!start_session()) {
    return _temporal_event_group_coll.end();
  }
  auto it = ext_add_automation_curve(raw_data);
  commit_session("Add Automation Curve");
  return it;
}

PatternClass::GroupColl::iterator PatternClass::ext_add_default_curve(PluginScope scope, std::int64_t index) {
  const Plugin *plugin = get_ancestor_ptr<Plugin>();
  AutomationCurve::RawData raw_data;
  raw_data._dsp_identifier = plugin != nullptr ? plugin->get_dsp_identifier() : std::string();
  raw_data._plugin_scope = scope;
  raw_data._param_index = index;
  auto it = find(raw_data._dsp_identifier, scope, index);
  if (it != _temporal_event_group_coll.end()) {
    return it;
  }
  const double value = plugin != nullptr ? plugin->get_param(scope, static_cast<std::int32_t>(index)) : 0.0;
  raw_data._point_list.emplace_back(0.0, value, kiv::lurn::ParamPoint::Type_CURVE);
  return ext_add_automation_curve(raw_data);
}

PatternClass::GroupColl::iterator PatternClass::tx_add_default_curve(PluginScope scope, std::int64_t index) {
  kiv::txt::out::Print text;
  text.print("plugin_scope=%1% index=%2% ").arg(static_cast<int>(scope)).arg(index);
  trace_op("kiv::tessor::model::PatternClass::tx_add_default_curve", text);
  if (!start_session()) {
    return _temporal_event_group_coll.end();
  }
  auto it = ext_add_default_curve(scope, index);
  commit_session("Add Automation Curve");
  return it;
}

void PatternClass::ext_erase(GroupColl::iterator it) { _temporal_event_group_coll.erase(it); }

void PatternClass::tx_erase(GroupColl::iterator it) {
  kiv::txt::out::Print text;
  text.print("ref=%1% cdm=%2%").arg(it->get_ref()).arg(it->get_cdm()->get_name());
  trace_op("kiv::tessor::model::PatternClass::tx_erase", text);
  if (!start_session()) {
    return;
  }
  const bool curve_flag = dynamic_cast<const AutomationCurve *>(&*it) != nullptr;
  ext_erase(it);
  commit_session(curve_flag ? "Remove Automation Curve" : "");
}

void PatternClass::ext_update_current_event() {
  if (_temporal_event_group_coll.empty()) {
    return;
  }
  const TemporalEventGroup &last = _temporal_event_group_coll.back();
  if (last._temporal_event_coll.empty()) {
    return;
  }
  const auto &point = dynamic_cast<const AutomationPoint &>(last._temporal_event_coll.front());
  if (Plugin *plugin = get_ancestor_ptr<Plugin>()) {
    plugin->ext_update_current_event(point);
  }
}

void PatternClass::tx_update_current_event() {
  trace_op("kiv::tessor::model::PatternClass::tx_update_current_event");
  if (!start_session(false)) {
    return;
  }
  ext_update_current_event();
  _tx_session_guard.commit();
}

unsigned PatternClass::get_pattern_instance_ref_cnt() const {
  const Plugin *plugin = get_ancestor_ptr<Plugin>();
  if (plugin == nullptr) {
    return 0;
  }
  unsigned cnt = 0;
  for (const Track &track : const_cast<Plugin *>(plugin)->use_track_arr()) {
    for (const TemporalEvent &event : track._temporal_event_coll) {
      const auto *instance = dynamic_cast<const PatternInstance *>(&event);
      if (instance != nullptr && static_cast<const PatternClass *>(instance->_class_ref) == this) {
        ++cnt;
      }
    }
  }
  return cnt;
}

void PatternClass::collect_pattern_instance(std::list<PatternInstance *> &instances) const {
  Plugin *plugin = get_ancestor_ptr<Plugin>();
  if (plugin == nullptr) {
    return;
  }
  for (Track &track : plugin->use_track_arr()) {
    for (auto it = track._temporal_event_coll.begin(kiv::vorl::FindMask_CUR);
         it != track._temporal_event_coll.end(kiv::vorl::FindMask_CUR); ++it) {
      auto *instance = dynamic_cast<PatternInstance *>(&*it);
      if (instance != nullptr && static_cast<const PatternClass *>(instance->_class_ref) == this) {
        instances.push_back(instance);
      }
    }
  }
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

void PatternClass::RawData::write(kiv::util::BinaryStreamOutputBase &stream) const {
  stream.write(_name);
  stream.write(static_cast<std::uint32_t>(_automation_curve_list.size()));
  for (const AutomationCurve::RawData &curve : _automation_curve_list) {
    curve.write(stream);
  }
}

int PatternClass::RawData::read(kiv::util::BinaryStreamInput &stream) {
  static_cast<void>(stream.read(_name));
  std::uint32_t count = 0;
  if (stream.read(count) != 0) {
    return 0;
  }
  // The smallest curve record: an empty identifier, scope, index and count.
  constexpr std::uint32_t min_curve_size = 4 + 1 + 8 + 4;
  for (std::uint32_t i = 0; i < count && stream.size() >= min_curve_size; ++i) {
    AutomationCurve::RawData curve;
    curve.read(stream);
    _automation_curve_list.push_back(std::move(curve));
  }
  return 0;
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
  auto it = find(identifier, scope, index);
  if (it != _temporal_event_group_coll.end()) {
    return dynamic_cast<AutomationCurve &>(*it);
  }
  kiv::vorl::Args args;
  args.push(identifier).push(static_cast<std::int64_t>(scope)).push(index);
  return dynamic_cast<AutomationCurve &>(*_temporal_event_group_coll.insert<AutomationCurve>(args));
}

} // namespace kiv::tessor::model
