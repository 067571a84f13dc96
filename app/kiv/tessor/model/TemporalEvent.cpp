#include "kiv/tessor/model/TemporalEvent.h"

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/CollectionMaster.h"
#include "kiv/vorl/object/DocumentBase.h"

namespace kiv::tessor::model {

TemporalEvent::TemporalEvent(kiv::vorl::DocumentBase &document) : kiv::vorl::Object(document), _position(document) {}

bool TemporalEvent::operator<(const TemporalEvent &other) const {
  if (_position != other._position) {
    return _position < other._position;
  }
  return get_ref() < other.get_ref();
}

void TemporalEvent::sort_holder_on_change() {
  if (const auto *holder = dynamic_cast<const kiv::vorl::CollectionMaster *>(get_parent_ptr())) {
    use_document().add_dependency(*holder, *this);
  }
}

void TemporalEvent::declare() {
  kiv::vorl::ClassDescription<TemporalEvent> &cdm = kiv::vorl::ClassDescription<TemporalEvent>::use();
  cdm.set_name("kiv.tessor.TemporalEvent");
  cdm.push_var_desc(&TemporalEvent::_position, "_position");
  cdm.forbid_instantiation();
  kiv::vorl::ClassDescManager::declare(cdm);
}

TemporalEvent::RawData::RawData(const TemporalEvent &event) : _position(event._position) {}

void TemporalEvent::ext_set(const RawData &raw_data) { _position = raw_data._position; }

} // namespace kiv::tessor::model
