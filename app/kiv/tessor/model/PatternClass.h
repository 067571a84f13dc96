#pragma once

#include "kiv/tessor/model/AutomationCurve.h"
#include "kiv/tessor/model/TemporalEventGroup.h"
#include "kiv/vorl/collab/TxSessionGuard.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Collection.h"
#include "kiv/vorl/object/FindMask.h"
#include "kiv/vorl/object/Object.h"

#include <cstdint>
#include <list>
#include <string>

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::tessor::model {

class PatternInstance;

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

    // The name, then the curve count and records.
    void write(kiv::util::BinaryStreamOutputBase &stream) const;
    // Always 0; a field the stream cannot supply keeps its value, and the
    // curves read before a short one are kept.
    int read(kiv::util::BinaryStreamInput &stream);
  };
  // Inside an open transaction: the name, then each curve's points added to
  // this class's curve of the same target under the owning plug-in.
  void ext_set(const RawData &raw_data);
  // Inside an open transaction: the owning plug-in's curve for that
  // parameter, made when missing.
  AutomationCurve &ext_use_automation_curve(PluginScope scope, std::int64_t index);
  // Inside an open transaction: the name shown on every instance.
  void ext_set_name(const std::string &name);
  void tx_set_name(const std::string &name);
  std::string get_name() const { return _name.to_string(); }
  bool name_changed() const { return _name.did_data_change(); }

  using GroupColl = kiv::vorl::Collection<TemporalEventGroup>;
  GroupColl &use_temporal_event_group_coll() { return _temporal_event_group_coll; }
  const GroupColl &use_temporal_event_group_coll() const { return _temporal_event_group_coll; }

  // The greatest of the groups' durations; cached until the next change
  // below the class.
  double get_duration() const;

  GroupColl::iterator find(const TemporalEventGroup &group);
  // The first curve with that target.
  GroupColl::iterator find(const std::string &dsp_identifier, PluginScope scope, std::int64_t index,
                           kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL);

  // Inside an open transaction: the record's points added to the curve of
  // its target, made when missing.
  GroupColl::iterator ext_add_automation_curve(const AutomationCurve::RawData &raw_data);
  GroupColl::iterator tx_add_automation_curve(const AutomationCurve::RawData &raw_data);
  // Inside an open transaction: the owning plug-in's curve of that
  // parameter with one point at 0 holding the parameter's current value;
  // an existing curve is left as it is.
  GroupColl::iterator ext_add_default_curve(PluginScope scope, std::int64_t index);
  GroupColl::iterator tx_add_default_curve(PluginScope scope, std::int64_t index);
  void ext_erase(GroupColl::iterator it);
  // "Remove Automation Curve" for a curve, no label for another group.
  void tx_erase(GroupColl::iterator it);
  // The first point of the last group becomes the plug-in's current event;
  // nothing while that group is empty. Raises std::bad_cast when that event
  // is no automation point.
  void ext_update_current_event();
  // Not an undo step.
  void tx_update_current_event();

  // The instances on the owning plug-in's tracks that show this class.
  unsigned get_pattern_instance_ref_cnt() const;
  void collect_pattern_instance(std::list<PatternInstance *> &instances) const;

  bool operator<(const PatternClass &other) const { return get_ref() < other.get_ref(); }

  kiv::vorl::Blob _name;
  kiv::vorl::Collection<TemporalEventGroup> _temporal_event_group_coll;

protected:
  void do_pre_sync() override;
  // Recorded for undo unless `record` is false.
  bool start_session(bool record = true);
  void commit_session(const std::string &label);

  kiv::vorl::TxSessionGuard _tx_session_guard;

private:
  mutable bool _duration_need_update_flag = false;
  mutable double _duration = 0.0;
};

} // namespace kiv::tessor::model
