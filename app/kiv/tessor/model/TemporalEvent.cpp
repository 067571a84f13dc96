#include "kiv/tessor/model/TemporalEvent.h"

#include "kiv/tessor/model/ClientData.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/Selection.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/CollectionMaster.h"
#include "kiv/vorl/object/DocumentBase.h"

namespace kiv::tessor::model {

TemporalEvent::TemporalEvent(kiv::vorl::DocumentBase &document) : kiv::vorl::Object(document), _position(document) {
  // Every holder iterates its events by position.
  sort_holder_on_change();
}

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

void TemporalEvent::RawData::write(kiv::util::BinaryStreamOutputBase &stream) const { stream.write(_position); }

int TemporalEvent::RawData::read(kiv::util::BinaryStreamInput &stream) {
  // A short stream leaves the position as it was (the reader does not
  // touch its target on failure).
  static_cast<void>(stream.read(_position));
  return 0;
}

void TemporalEvent::ext_set(const RawData &raw_data) { _position = raw_data._position; }

bool TemporalEvent::is_in_selection(kiv::vorl::FindMask mask) const {
  Root *root = get_ancestor_ptr<Root>();
  if (root == nullptr) {
    return false;
  }
  const ClientData *client_data = root->use_self_client_data();
  if (client_data == nullptr) {
    return false;
  }
  return client_data->use_selection_sequence().contains(*this, mask);
}

void TemporalEvent::do_intersect_position_delta_range(Range<double> &range) const {
  range.raise_min(-get_position());
  range.lower_max(static_cast<double>(2e34f));
}

} // namespace kiv::tessor::model
