#include "kiv/tessor/model/TemporalEventGroup.h"

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/ObjectMold.h"

namespace kiv::tessor::model {

TemporalEventGroup::TemporalEventGroup(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _temporal_event_coll(document) {
  require_sync_operations();
}

void TemporalEventGroup::do_pre_sync() { _duration_need_update_flag = true; }

double TemporalEventGroup::do_get_event_end(const TemporalEvent &event) const {
  static_cast<void>(event);
  return 0.0;
}

double TemporalEventGroup::get_duration() const {
  if (!_duration_need_update_flag) {
    return _duration;
  }
  _duration = 0.0;
  for (const TemporalEvent &event : _temporal_event_coll) {
    const double end = do_get_event_end(event);
    if (end > _duration) {
      _duration = end;
    }
  }
  _duration_need_update_flag = false;
  return _duration;
}

TemporalEventGroup::EventColl::iterator TemporalEventGroup::ext_add_event(const TemporalEvent &event) {
  // A mold of its own: the user's paste board stays as it was.
  kiv::vorl::ObjectMold mold(event);
  return _temporal_event_coll.paste(mold);
}

TemporalEventGroup::EventColl::iterator TemporalEventGroup::find(const TemporalEvent &event,
                                                                 kiv::vorl::FindMask mask) {
  return _temporal_event_coll.find(event, mask);
}

void TemporalEventGroup::ext_erase(EventColl::iterator it) { _temporal_event_coll.erase(it); }

bool TemporalEventGroup::operator<(const TemporalEventGroup &other) const { return get_ref() < other.get_ref(); }

void TemporalEventGroup::declare() {
  kiv::vorl::ClassDescription<TemporalEventGroup> &cdm = kiv::vorl::ClassDescription<TemporalEventGroup>::use();
  cdm.set_name("kiv.tessor.TemporalEventGroup");
  cdm.push_var_desc(&TemporalEventGroup::_temporal_event_coll, "_temporal_event_coll");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
