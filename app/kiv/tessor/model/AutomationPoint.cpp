#include "kiv/tessor/model/AutomationPoint.h"

#include "kiv/tessor/model/AutomationCurve.h"
#include "kiv/tessor/model/ParamInfo.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/txt/out/Print.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/EnumDescManager.h"
#include "kiv/vorl/object/EnumDescription.h"

namespace kiv::tessor::model {

AutomationPoint::AutomationPoint(kiv::vorl::DocumentBase &document)
    : TemporalEvent(document), _value(document), _type(document), _tx_session_guard(document) {}

void AutomationPoint::declare() {
  kiv::vorl::EnumDescription<kiv::lurn::ParamPoint::Type> &desc =
      kiv::vorl::EnumDescription<kiv::lurn::ParamPoint::Type>::use();
  desc.set_name("kiv.tessor.AutomationPoint.Type");
  desc.push_enum_desc(kiv::lurn::ParamPoint::Type_BREAK, "Type_BREAK");
  desc.push_enum_desc(kiv::lurn::ParamPoint::Type_CURVE, "Type_CURVE");
  kiv::vorl::EnumDescManager::declare(desc);
  kiv::vorl::ClassDescription<AutomationPoint> &cdm = kiv::vorl::ClassDescription<AutomationPoint>::use();
  cdm.set_name("kiv.tessor.AutomationPoint");
  cdm.inherit<TemporalEvent>();
  cdm.push_var_desc(&AutomationPoint::_value, "_value");
  cdm.push_var_desc(&AutomationPoint::_type, "_type");
  kiv::vorl::ClassDescManager::declare(cdm);
}

AutomationPoint::RawData::RawData(const AutomationPoint &point)
    : TemporalEvent::RawData(point), _value(point._value), _type(point._type) {}

void AutomationPoint::RawData::write(kiv::util::BinaryStreamOutputBase &stream) const {
  TemporalEvent::RawData::write(stream);
  stream.write(_value);
  stream.write(static_cast<std::uint8_t>(_type));
}

int AutomationPoint::RawData::read(kiv::util::BinaryStreamInput &stream) {
  static_cast<void>(TemporalEvent::RawData::read(stream));
  static_cast<void>(stream.read(_value));
  std::uint8_t type = 0;
  if (stream.read(type) == 0 && type < kiv::lurn::ParamPoint::Type_NBR_ELT) {
    _type = static_cast<kiv::lurn::ParamPoint::Type>(type);
  }
  return 0;
}

void AutomationPoint::ext_set(const RawData &raw_data) {
  TemporalEvent::ext_set(raw_data);
  _value = raw_data._value;
  _type = raw_data._type;
}

void AutomationPoint::ext_set(double position, double value, kiv::lurn::ParamPoint::Type type) {
  ext_set_position(position);
  _value = value;
  _type = type;
}

void AutomationPoint::ext_set_type(kiv::lurn::ParamPoint::Type type) {
  const ParamInfo *info = get_param_info_ptr();
  if (info == nullptr) {
    return;
  }
  _type = info->is_continuous() ? type : kiv::lurn::ParamPoint::Type_BREAK;
}

AutomationCurve *AutomationPoint::use_curve() const { return get_ancestor_ptr<AutomationCurve>(); }

bool AutomationPoint::start_recorded() { return Root::start_recorded_below(*this, _tx_session_guard); }

void AutomationPoint::commit(const char *label) {
  Root::set_scribe_metadata_below(*this, label);
  _tx_session_guard.commit();
}

void AutomationPoint::tx_set_value(double value) {
  kiv::txt::out::Print text;
  text.print("value=%1% ").arg(value);
  trace_op("kiv::tessor::model::AutomationPoint::tx_set_value", text);
  if (!start_recorded()) {
    return;
  }
  ext_set_value(value);
  commit("Change Automation Point Value");
}

void AutomationPoint::tx_set_type(kiv::lurn::ParamPoint::Type type) {
  kiv::txt::out::Print text;
  text.print("type=%1% ").arg(static_cast<int>(type));
  trace_op("kiv::tessor::model::AutomationPoint::tx_set_type", text);
  if (!start_recorded()) {
    return;
  }
  ext_set_type(type);
  commit("Change Automation Point Type");
}

PluginScope AutomationPoint::get_plugin_scope() const {
  const AutomationCurve *curve = use_curve();
  return curve != nullptr ? curve->get_plugin_scope() : PluginScope_MAIN;
}

std::int64_t AutomationPoint::get_param_index() const {
  const AutomationCurve *curve = use_curve();
  return curve != nullptr ? curve->get_param_index() : 0;
}

const ParamInfo *AutomationPoint::get_param_info_ptr() const {
  if (_param_info_ptr == nullptr) {
    if (const AutomationCurve *curve = use_curve()) {
      _param_info_ptr = curve->get_param_info_ptr();
    }
  }
  return _param_info_ptr;
}

double AutomationPoint::pub_2_norm(double x) const {
  const AutomationCurve *curve = use_curve();
  return curve != nullptr ? curve->pub_2_norm(x) : x;
}

void AutomationPoint::signal_param_conv_value_req(double value) const {
  if (const AutomationCurve *curve = use_curve()) {
    curve->signal_param_conv_value_req(value);
  }
}

void AutomationPoint::intersect_norm_value_delta_range(Range<double> &range) const {
  if (get_param_info_ptr() == nullptr) {
    range = Range<double>::_zero;
    return;
  }
  const double n = pub_2_norm(get_value());
  range.raise_min(-n);
  range.lower_max(1.0 - n);
}

} // namespace kiv::tessor::model
