#include "kiv/tessor/model/TemporalEventGroup.h"

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

TemporalEventGroup::TemporalEventGroup(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _temporal_event_coll(document) {}

bool TemporalEventGroup::operator<(const TemporalEventGroup &other) const { return get_ref() < other.get_ref(); }

void TemporalEventGroup::declare() {
  kiv::vorl::ClassDescription<TemporalEventGroup> &cdm = kiv::vorl::ClassDescription<TemporalEventGroup>::use();
  cdm.set_name("kiv.tessor.TemporalEventGroup");
  cdm.push_var_desc(&TemporalEventGroup::_temporal_event_coll, "_temporal_event_coll");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
