#pragma once

#include "kiv/lurn/ParamPoint.h"
#include "kiv/tessor/model/TemporalEvent.h"
#include "kiv/vorl/object/Enum.h"
#include "kiv/vorl/object/Float64.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// One point of an automation curve: a value in public units and how the
// curve leaves it.
class AutomationPoint : public TemporalEvent {
public:
  explicit AutomationPoint(kiv::vorl::DocumentBase &document);
  AutomationPoint(const AutomationPoint &) = delete;
  AutomationPoint &operator=(const AutomationPoint &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  class RawData : public TemporalEvent::RawData {
  public:
    RawData() = default;
    RawData(double position, double value, kiv::lurn::ParamPoint::Type type)
        : TemporalEvent::RawData(position), _value(value), _type(type) {}
    explicit RawData(const AutomationPoint &point);

    double _value = 0.0;
    kiv::lurn::ParamPoint::Type _type = kiv::lurn::ParamPoint::Type_BREAK;
  };
  // Inside an open transaction: position, value and type as recorded.
  void ext_set(const RawData &raw_data);

  kiv::vorl::Float64 _value;
  kiv::vorl::Enum<kiv::lurn::ParamPoint::Type, 0, 2> _type;
};

} // namespace kiv::tessor::model
