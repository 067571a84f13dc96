#include "kiv/tessor/model/ObjectRef.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

ObjectRef::ObjectRef(kiv::vorl::DocumentBase &document) : kiv::vorl::Object(document), _object_ref(document) {}

void ObjectRef::ctor(kiv::vorl::Args &args) { _object_ref.ctor(args); }

bool ObjectRef::operator<(const ObjectRef &other) const { return _object_ref.get() < other._object_ref.get(); }

kiv::vorl::Object *ObjectRef::get_object_ptr() const {
  return was_restored() ? _object_ref.get_old_ptr() : static_cast<kiv::vorl::Object *>(_object_ref);
}

void ObjectRef::declare() {
  kiv::vorl::ClassDescription<ObjectRef> &cdm = kiv::vorl::ClassDescription<ObjectRef>::use();
  cdm.set_name("kiv.tessor.ObjectRef");
  cdm.push_var_desc(&ObjectRef::_object_ref, "_object_ref");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
