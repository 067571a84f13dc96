#include "kiv/vorl/object/ObjectTravelAgency.h"

#include "kiv/vorl/object/ArrayMaster.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/CollectionMaster.h"
#include "kiv/vorl/object/DocumentBase.h"

namespace kiv::vorl {

ObjectTravelAgency::ObjectTravelAgency(DocumentBase &document) : _object_manager(document.use_object_manager()) {}

std::int64_t ObjectTravelAgency::range_of(std::int64_t ref) const {
  const Object *const obj_ptr = _object_manager.get_object(ref);
  if (obj_ptr == nullptr) {
    return 0;
  }
  return obj_ptr->get_cdm() != nullptr ? obj_ptr->get_cdm()->get_nbr_ref() : 1;
}

bool ObjectTravelAgency::collect_elements(std::int64_t member_ref, int type_id,
                                          std::vector<std::int64_t> &element_ref_arr) const {
  if (type_id == ClassDescManager::BasicTypeId_ARRAY) {
    const auto *array_ptr = dynamic_cast<const ArrayMaster *>(_object_manager.get_object(member_ref));
    if (array_ptr == nullptr) {
      return false;
    }
    array_ptr->get_element_refs(element_ref_arr);
    return true;
  }
  if (type_id == ClassDescManager::BasicTypeId_COLLECTION) {
    const auto *collection_ptr = dynamic_cast<const CollectionMaster *>(_object_manager.get_object(member_ref));
    if (collection_ptr == nullptr) {
      return false;
    }
    collection_ptr->get_element_refs(element_ref_arr);
    return true;
  }
  return false;
}

} // namespace kiv::vorl
