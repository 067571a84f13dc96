#include "kiv/vorl/object/TravelerObjectInit.h"

#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectManager.h"

namespace kiv::vorl {

TravelerObjectInit::TravelerObjectInit(DocumentBase &document) : _object_manager(document.use_object_manager()) {}

void TravelerObjectInit::operator()(std::int64_t ref) {
  Object *const obj_ptr = _object_manager.get_object(ref);
  if (obj_ptr == nullptr) {
    return;
  }
  obj_ptr->init();
}

} // namespace kiv::vorl
