#include "kiv/vorl/object/TravelerObjectBackup.h"

#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectManager.h"

namespace kiv::vorl {

TravelerObjectBackup::TravelerObjectBackup(DocumentBase &document) : _object_manager(document.use_object_manager()) {}

void TravelerObjectBackup::operator()(std::int64_t ref) {
  Object *const obj_ptr = _object_manager.get_object(ref);
  if (obj_ptr == nullptr) {
    return;
  }
  obj_ptr->backup();
}

} // namespace kiv::vorl
