#pragma once

#include "kiv/lurn/ParamPoint.h"
#include "kiv/tessor/model/PluginScope.h"
#include "kiv/tessor/model/TemporalEvent.h"
#include "kiv/vorl/collab/TxSessionGuard.h"
#include "kiv/vorl/object/Enum.h"
#include "kiv/vorl/object/Float64.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::tessor::model {

class AutomationCurve;
class ParamInfo;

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

    // The position, the value as a double, the type as one byte.
    void write(kiv::util::BinaryStreamOutputBase &stream) const;
    // Always 0; a field the stream cannot supply, or a type byte outside
    // the enumeration, keeps its value.
    int read(kiv::util::BinaryStreamInput &stream);

    // Bytes of a record.
    static constexpr std::uint32_t SIZE = 8 + 8 + 1;

    double _value = 0.0;
    kiv::lurn::ParamPoint::Type _type = kiv::lurn::ParamPoint::Type_BREAK;
  };
  // Inside an open transaction: position, value and type as recorded.
  void ext_set(const RawData &raw_data);
  // Inside an open transaction, the type taken as given.
  void ext_set(double position, double value, kiv::lurn::ParamPoint::Type type);

  double get_value() const { return _value; }
  bool value_changed() const { return _value.did_value_change(); }
  kiv::lurn::ParamPoint::Type get_type() const { return _type; }
  bool type_changed() const { return _type.did_value_change(); }
  // Unconverted and unclamped.
  void ext_set_value(double value) { _value = value; }
  // A stepped parameter only breaks; without a description the type stays.
  void ext_set_type(kiv::lurn::ParamPoint::Type type);
  // One undo step each.
  void tx_set_value(double value);
  void tx_set_type(kiv::lurn::ParamPoint::Type type);

  PluginScope get_plugin_scope() const;
  std::int64_t get_param_index() const;
  const ParamInfo *get_param_info_ptr() const;
  double pub_2_norm(double x) const;
  void signal_param_conv_value_req(double value) const;
  // Keeps the normalised value within 0 to 1; without a description no
  // change is allowed.
  void intersect_norm_value_delta_range(Range<double> &range) const;

  kiv::vorl::Float64 _value;
  kiv::vorl::Enum<kiv::lurn::ParamPoint::Type, 0, 2> _type;

private:
  AutomationCurve *use_curve() const;
  bool start_recorded();
  void commit(const char *label);

  kiv::vorl::TxSessionGuard _tx_session_guard;
  mutable const ParamInfo *_param_info_ptr = nullptr;
};

} // namespace kiv::tessor::model
