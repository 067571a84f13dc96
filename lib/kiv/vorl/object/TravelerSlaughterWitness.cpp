#include "kiv/vorl/object/TravelerSlaughterWitness.h"

#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "kiv/vorl/object/ArrayMaster.h"
#include "kiv/vorl/object/CollectionMaster.h"

namespace kiv::vorl {

TravelerSlaughterWitness::TravelerSlaughterWitness(DocumentBase &document) : _object_manager(document.use_object_manager()) {}

void TravelerSlaughterWitness::operator()(std::int64_t ref) {
  Object *const obj_ptr = _object_manager.get_object(ref);
  if (obj_ptr == nullptr) {
    return;
  }
  if (auto *array_ptr = dynamic_cast<const ArrayMaster *>(obj_ptr)) {
    if (array_ptr->size(FindMask_NATURAL) != 0) {
      _total_mass_murder_flag = false;
    }
  } else if (auto *collection_ptr = dynamic_cast<const CollectionMaster *>(obj_ptr)) {
    if (collection_ptr->size(FindMask_NATURAL) != 0) {
      _total_mass_murder_flag = false;
    }
  }
}

} // namespace kiv::vorl
