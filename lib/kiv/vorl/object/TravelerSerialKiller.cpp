#include "kiv/vorl/object/TravelerSerialKiller.h"

#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "kiv/vorl/object/ArrayMaster.h"
#include "kiv/vorl/object/BasicType.h"
#include "kiv/vorl/object/CollectionMaster.h"

namespace kiv::vorl {

TravelerSerialKiller::TravelerSerialKiller(DocumentBase &document) : _object_manager(document.use_object_manager()) {}

void TravelerSerialKiller::operator()(std::int64_t ref) {
  Object *const obj_ptr = _object_manager.get_object(ref);
  if (obj_ptr == nullptr) {
    return;
  }
  if (auto *array_ptr = dynamic_cast<ArrayMaster *>(obj_ptr)) {
    array_ptr->clear();
  } else if (auto *collection_ptr = dynamic_cast<CollectionMaster *>(obj_ptr)) {
    collection_ptr->clear();
  } else if (auto *member_ptr = dynamic_cast<BasicType *>(obj_ptr)) {
    member_ptr->backup();
  }
}

} // namespace kiv::vorl
