#include "kiv/vorl/object/EnumDescManager.h"

#include "kiv/odbg/Log.h"
#include "kiv/vorl/object/EnumDescriptionMaster.h"

#include <cstring>

namespace kiv::vorl {

void EnumDescManager::declare(EnumDescriptionMaster &desc) {
  EnumDescManager &mgr = use_instance();
  desc.set_enum_id(static_cast<int>(mgr._desc_ptr_arr.size()) + 1);
  mgr._desc_ptr_arr.push_back(&desc);
}

EnumDescriptionMaster *EnumDescManager::get(int enum_id) const {
  if (enum_id < 1 || enum_id > static_cast<int>(_desc_ptr_arr.size())) {
    KIV_LOG_ERR("EnumDescManager::get(): No enumeration has the id %1%.", enum_id);
    return nullptr;
  }
  return _desc_ptr_arr[static_cast<size_t>(enum_id - 1)];
}

EnumDescriptionMaster *EnumDescManager::find(const std::string &name) const {
  for (EnumDescriptionMaster *desc_ptr : _desc_ptr_arr) {
    const char *name_0 = desc_ptr->get_name();
    if (name_0 != nullptr && name.size() == std::strlen(name_0) &&
        std::memcmp(name.data(), name_0, name.size()) == 0) {
      return desc_ptr;
    }
  }
  return nullptr;
}

void EnumDescManager::post_check() {
  for (EnumDescriptionMaster *desc_ptr : _desc_ptr_arr) {
    desc_ptr->post_check();
  }
}

} // namespace kiv::vorl
