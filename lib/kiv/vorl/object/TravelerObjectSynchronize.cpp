#include "kiv/vorl/object/TravelerObjectSynchronize.h"

#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectManager.h"

namespace kiv::vorl {

TravelerObjectSynchronize::TravelerObjectSynchronize(DocumentBase &document) : _object_manager(document.use_object_manager()) {}

void TravelerObjectSynchronize::operator()(std::int64_t ref) {
  Object *const obj_ptr = _object_manager.get_object(ref);
  if (obj_ptr == nullptr) {
    return;
  }
  obj_ptr->synchronize();
}

} // namespace kiv::vorl
