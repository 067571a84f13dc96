#include "kiv/vorl/object/ClassDescManager.h"

#include "kiv/odbg/Log.h"
#include "kiv/vorl/object/ArrayMaster.h"
#include "kiv/vorl/object/BasicTypesName.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/CollectionMaster.h"
#include "kiv/vorl/object/Cue.h"
#include "kiv/vorl/object/EnumMaster.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/ObjectRefMaster.h"

#include <cstring>
#include <stdexcept>

namespace kiv::vorl {

void ClassDescManager::declare(ClassDescriptionMaster &cdm) {
  ClassDescManager &mgr = use_instance();
  if (cdm.get_class_id() != 0) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "ClassDescManager::declare(): Class \"%1%\" is already declared as %2%.",
            cdm.get_name(), cdm.get_class_id());
    return;
  }
  mgr._class_id_class_desc_arr.push_back(&cdm);
  cdm.set_class_id(mgr.get_nbr_class());
  if (cdm.is_root()) {
    mgr._root_cdm_ptr = &cdm;
    mgr._format_version_str = cdm.get_format_version();
  }
}

void ClassDescManager::declare_basic_types() {
  if (ClassDescription<Bool>::use().get_class_id() != 0) {
    return;
  }
  Bool::declare();
  Int64::declare();
  ClassDescription<EnumMaster>::use().set_name(BasicTypesName::ENUM);
  declare(ClassDescription<EnumMaster>::use());
  Float64::declare();
  Blob::declare();
  ClassDescription<ArrayMaster>::use().set_name(BasicTypesName::ARRAY);
  declare(ClassDescription<ArrayMaster>::use());
  ClassDescription<CollectionMaster>::use().set_name(BasicTypesName::COLLECTION);
  declare(ClassDescription<CollectionMaster>::use());
  ClassDescription<ObjectRefMaster>::use().set_name(BasicTypesName::OBJECT_REF);
  declare(ClassDescription<ObjectRefMaster>::use());
  Cue::declare();
}

ClassDescriptionMaster &ClassDescManager::get(int class_id) const {
  ClassDescriptionMaster *const cdm_ptr = get_ptr(class_id);
  if (cdm_ptr == nullptr) {
    throw std::runtime_error("kiv::vorl::ClassDescManager::get(): Class id out of range.");
  }
  return *cdm_ptr;
}

ClassDescriptionMaster *ClassDescManager::get_ptr(int class_id) const {
  return is_class_id_valid(class_id) ? _class_id_class_desc_arr[static_cast<std::size_t>(class_id - 1)] : nullptr;
}

const char *ClassDescManager::who(int class_id) const {
  const ClassDescriptionMaster *const cdm_ptr = get_ptr(class_id);
  return cdm_ptr != nullptr ? cdm_ptr->get_name() : "<undefined>";
}

ClassDescriptionMaster *ClassDescManager::find(const char *name_0) const {
  if (name_0 == nullptr) {
    return nullptr;
  }
  for (ClassDescriptionMaster *cdm_ptr : _class_id_class_desc_arr) {
    if (std::strcmp(cdm_ptr->get_name(), name_0) == 0) {
      return cdm_ptr;
    }
  }
  return nullptr;
}

ClassDescriptionMaster *ClassDescManager::find_root() const {
  ClassDescriptionMaster *root_cdm_ptr = nullptr;
  for (ClassDescriptionMaster *cdm_ptr : _class_id_class_desc_arr) {
    if (cdm_ptr->is_root()) {
      if (root_cdm_ptr != nullptr) {
        KIV_LOG(kiv::odbg::Debugger::Level_PANIC, "Multiple root classes exist");
      }
      root_cdm_ptr = cdm_ptr;
    }
  }
  if (root_cdm_ptr == nullptr) {
    KIV_LOG(kiv::odbg::Debugger::Level_PANIC, "No root class exist");
  }
  return root_cdm_ptr;
}

bool ClassDescManager::is_class_id_inheriting_from_class_id(int class_id, int base_class_id) const {
  if (class_id == base_class_id) {
    return true;
  }
  const ClassDescriptionMaster *cdm_ptr = get_ptr(class_id);
  while (cdm_ptr != nullptr) {
    cdm_ptr = cdm_ptr->get_super_cdm_ptr();
    if (cdm_ptr != nullptr && cdm_ptr->get_class_id() == base_class_id) {
      return true;
    }
  }
  return false;
}

void ClassDescManager::post_check() const {
  for (const ClassDescriptionMaster *cdm_ptr : _class_id_class_desc_arr) {
    cdm_ptr->post_check();
  }
}

} // namespace kiv::vorl
