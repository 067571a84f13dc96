#pragma once

#include "kiv/tessor/model/AutomationPoint.h"
#include "kiv/tessor/model/PluginScope.h"
#include "kiv/tessor/model/TemporalEventGroup.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Enum.h"
#include "kiv/vorl/object/Int64.h"

#include <cstdint>
#include <list>
#include <string>

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// The points of one automated parameter of a plug-in. It declares the
// plug-in scope enumeration, which its scope member uses.
class AutomationCurve : public TemporalEventGroup {
public:
  explicit AutomationCurve(kiv::vorl::DocumentBase &document);
  AutomationCurve(const AutomationCurve &) = delete;
  AutomationCurve &operator=(const AutomationCurve &) = delete;
  // The creation hook: the plug-in identifier, the parameter scope and index.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  // A curve outside the document: its target and its points in order.
  class RawData {
  public:
    RawData() = default;
    explicit RawData(const AutomationCurve &curve);
    virtual ~RawData() = default;

    std::string _dsp_identifier;
    PluginScope _plugin_scope = PluginScope_MAIN;
    std::int64_t _param_index = 0;
    std::list<AutomationPoint::RawData> _point_list;
  };
  // Inside an open transaction: a new point applied from the record.
  kiv::vorl::Collection<TemporalEvent>::iterator ext_add_point(const AutomationPoint::RawData &raw_data);
  // Inside an open transaction: one new point per record; the target and
  // the points already there stay.
  void ext_set(const RawData &raw_data);
  bool matches(const std::string &dsp_identifier, PluginScope scope, std::int64_t index) const;

  kiv::vorl::Blob _dsp_identifier;
  kiv::vorl::Enum<PluginScope, 0, 2> _plugin_scope;
  kiv::vorl::Int64 _param_index;

protected:
  // The event's position.
  double do_get_event_end(const TemporalEvent &event) const override;
};

} // namespace kiv::tessor::model
