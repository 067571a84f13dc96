#include "kiv/tessor/model/AutomationPoint.h"

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/EnumDescManager.h"
#include "kiv/vorl/object/EnumDescription.h"

namespace kiv::tessor::model {

AutomationPoint::AutomationPoint(kiv::vorl::DocumentBase &document)
    : TemporalEvent(document), _value(document), _type(document) {}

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

void AutomationPoint::ext_set(const RawData &raw_data) {
  TemporalEvent::ext_set(raw_data);
  _value = raw_data._value;
  _type = raw_data._type;
}

} // namespace kiv::tessor::model
