#include "kiv/tessor/model/AutomationCurve.h"

#include "kiv/tessor/model/ClientData.h"
#include "kiv/tessor/model/ParamInfo.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/PluginInfo.h"
#include "kiv/tessor/model/PluginInfoRepository.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/Selection.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/txt/out/Print.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/EnumDescManager.h"
#include "kiv/vorl/object/EnumDescription.h"
#include "kiv/vorl/object/ObjectMoldData.h"

#include <algorithm>

namespace kiv::tessor::model {

AutomationCurve::AutomationCurve(kiv::vorl::DocumentBase &document)
    : TemporalEventGroup(document), _dsp_identifier(document), _plugin_scope(document), _param_index(document),
      _tx_session_guard(document) {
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

AutomationCurve::Key::Key(const AutomationCurve &curve)
    : _dsp_identifier(curve.get_dsp_identifier()), _plugin_scope(curve.get_plugin_scope()),
      _param_index(curve.get_param_index()) {}

bool AutomationCurve::Key::operator<(const Key &other) const {
  if (_dsp_identifier != other._dsp_identifier) {
    return _dsp_identifier < other._dsp_identifier;
  }
  if (_plugin_scope != other._plugin_scope) {
    return _plugin_scope < other._plugin_scope;
  }
  return _param_index < other._param_index;
}

void AutomationCurve::RawData::write(kiv::util::BinaryStreamOutputBase &stream) const {
  stream.write(_dsp_identifier);
  stream.write(static_cast<std::uint8_t>(_plugin_scope));
  stream.write(_param_index);
  stream.write(static_cast<std::uint32_t>(_point_list.size()));
  for (const AutomationPoint::RawData &point : _point_list) {
    point.write(stream);
  }
}

int AutomationCurve::RawData::read(kiv::util::BinaryStreamInput &stream) {
  static_cast<void>(stream.read(_dsp_identifier));
  std::uint8_t scope = 0;
  if (stream.read(scope) == 0 && scope <= PluginScope_DRYWET) {
    _plugin_scope = static_cast<PluginScope>(scope);
  }
  static_cast<void>(stream.read(_param_index));
  std::uint32_t count = 0;
  if (stream.read(count) != 0) {
    return 0;
  }
  // A count beyond the bytes left allocates nothing for the missing ones.
  for (std::uint32_t i = 0; i < count && stream.size() >= AutomationPoint::RawData::SIZE; ++i) {
    AutomationPoint::RawData point;
    point.read(stream);
    _point_list.push_back(point);
  }
  return 0;
}

kiv::vorl::Collection<TemporalEvent>::iterator
AutomationCurve::ext_add_point(double position, double value, kiv::lurn::ParamPoint::Type type) {
  return ext_add_point(AutomationPoint::RawData(position, value, type));
}

kiv::vorl::Collection<TemporalEvent>::iterator
AutomationCurve::tx_add_point(double position, double value, kiv::lurn::ParamPoint::Type type) {
  kiv::txt::out::Print text;
  text.print("position=%1% public_val=%2% type=%3% ").arg(position).arg(value).arg(static_cast<int>(type));
  trace_op("kiv::tessor::model::AutomationCurve::tx_add_point", text);
  Root *root = get_ancestor_ptr<Root>();
  if (root == nullptr) {
    return _temporal_event_coll.end();
  }
  _tx_session_guard.prepare_record(root->use_scribe());
  if (!_tx_session_guard.start()) {
    return _temporal_event_coll.end();
  }
  auto it = ext_add_point(position, value, type);
  if (ClientData *self = root->use_self_client_data()) {
    self->use_selection_sequence().ext_replace(*it);
  }
  root->set_scribe_metadata("Add Automation Point");
  _tx_session_guard.commit();
  return it;
}

std::string AutomationCurve::get_dsp_identifier(const kiv::vorl::ObjectMoldData &data) {
  const auto bytes = data.get_value(&AutomationCurve::_dsp_identifier, "_dsp_identifier");
  return std::string(bytes.begin(), bytes.end());
}

PluginScope AutomationCurve::get_plugin_scope(const kiv::vorl::ObjectMoldData &data) {
  return data.get_value(&AutomationCurve::_plugin_scope, "_plugin_scope");
}

std::int64_t AutomationCurve::get_param_index(const kiv::vorl::ObjectMoldData &data) {
  return data.get_value(&AutomationCurve::_param_index, "_param_index");
}

const ParamInfo *AutomationCurve::get_param_info_ptr() const {
  if (_param_info_ptr != nullptr) {
    return _param_info_ptr;
  }
  const Root *root = get_ancestor_ptr<Root>();
  if (root == nullptr) {
    return nullptr;
  }
  const PluginInfoRepository &repository = root->use_plugin_info_repository();
  auto it = repository.find(get_dsp_identifier());
  if (it == repository.end()) {
    return nullptr;
  }
  const PluginScope scope = get_plugin_scope();
  const std::int64_t index = get_param_index();
  if (scope < 0 || scope >= PluginInfo::NBR_PLUGIN_SCOPES) {
    return nullptr;
  }
  const PluginInfo::ParamInfoArr &params = it->_plugin_scope_arr[scope][kiv::smev::ParamScope_GLOBAL];
  if (index < 0 || static_cast<std::uint64_t>(index) >= params.size()) {
    return nullptr;
  }
  _param_info_ptr = &params[static_cast<std::size_t>(index)];
  return _param_info_ptr;
}

bool AutomationCurve::is_continuous() const {
  const ParamInfo *info = get_param_info_ptr();
  return info != nullptr && info->is_continuous();
}

double AutomationCurve::pub_2_norm(double x) const {
  const ParamInfo *info = get_param_info_ptr();
  return info != nullptr ? info->pub_2_norm(x) : x;
}

double AutomationCurve::norm_2_pub(double x) const {
  const ParamInfo *info = get_param_info_ptr();
  return info != nullptr ? info->norm_2_pub(x) : x;
}

Plugin *AutomationCurve::use_plugin() const { return get_ancestor_ptr<Plugin>(); }

void AutomationCurve::signal_param_conv_value_req(double value) const {
  if (Plugin *plugin = use_plugin()) {
    plugin->signal_param_conv_value_req(get_plugin_scope(), static_cast<std::int32_t>(get_param_index()), value);
  }
}

void AutomationCurve::signal_param_conv_value_req(const std::set<double> &values) const {
  if (Plugin *plugin = use_plugin()) {
    plugin->signal_param_conv_value_req(get_plugin_scope(), static_cast<std::int32_t>(get_param_index()), values);
  }
}

double AutomationCurve::do_get_event_end(const TemporalEvent &event) const { return event.get_position(); }

} // namespace kiv::tessor::model
