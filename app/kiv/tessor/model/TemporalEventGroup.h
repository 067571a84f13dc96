#pragma once

#include "kiv/tessor/model/TemporalEvent.h"
#include "kiv/vorl/object/Collection.h"
#include "kiv/vorl/object/FindMask.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// A group of events of a pattern class.
class TemporalEventGroup : public kiv::vorl::Object {
public:
  explicit TemporalEventGroup(kiv::vorl::DocumentBase &document);
  TemporalEventGroup(const TemporalEventGroup &) = delete;
  TemporalEventGroup &operator=(const TemporalEventGroup &) = delete;
  // Ordered by object reference.
  bool operator<(const TemporalEventGroup &other) const;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  using EventColl = kiv::vorl::Collection<TemporalEvent>;
  EventColl &use_temporal_event_coll() { return _temporal_event_coll; }
  const EventColl &use_temporal_event_coll() const { return _temporal_event_coll; }

  // Cached: walked at most once per change below the group.
  double get_duration() const;

  // Inside an open transaction: a new event of the same class and values.
  EventColl::iterator ext_add_event(const TemporalEvent &event);
  EventColl::iterator find(const TemporalEvent &event, kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL);
  // Inside an open transaction.
  void ext_erase(EventColl::iterator it);

  kiv::vorl::Collection<TemporalEvent> _temporal_event_coll;

protected:
  // The event's share of the group's duration; the base group has none.
  virtual double do_get_event_end(const TemporalEvent &event) const;

  void do_pre_sync() override;

private:
  mutable bool _duration_need_update_flag = false;
  mutable double _duration = 0.0;
};

} // namespace kiv::tessor::model
