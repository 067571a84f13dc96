#pragma once

#include "kiv/tessor/model/AutomationCurve.h"
#include "kiv/tessor/model/TemporalEventGroup.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Collection.h"
#include "kiv/vorl/object/Object.h"

#include <cstdint>
#include <list>
#include <string>

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// The content of a pattern: its name and its groups of events. Declared
// abstract: only derived classes are made.
class PatternClass : public kiv::vorl::Object {
public:
  explicit PatternClass(kiv::vorl::DocumentBase &document);
  PatternClass(const PatternClass &) = delete;
  PatternClass &operator=(const PatternClass &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  // A class's content outside the document: a snapshot taken when an
  // instance is copied, applied to the new class of its paste.
  class RawData {
  public:
    RawData() = default;
    explicit RawData(const PatternClass &pattern_class);
    virtual ~RawData() = default;

    std::string _name;
    std::list<AutomationCurve::RawData> _automation_curve_list;
  };
  // Inside an open transaction: the name, then each curve's points added to
  // this class's curve of the same target under the owning plug-in.
  void ext_set(const RawData &raw_data);
  // Inside an open transaction: the owning plug-in's curve for that
  // parameter, made when missing.
  AutomationCurve &ext_use_automation_curve(PluginScope scope, std::int64_t index);
  // Inside an open transaction: the name shown on every instance.
  void ext_set_name(const std::string &name);

  kiv::vorl::Blob _name;
  kiv::vorl::Collection<TemporalEventGroup> _temporal_event_group_coll;
};

} // namespace kiv::tessor::model
