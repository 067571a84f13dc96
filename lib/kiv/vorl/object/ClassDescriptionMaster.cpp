#include "kiv/vorl/object/ClassDescriptionMaster.h"

#include "kiv/odbg/Log.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/Object.h"

#include <cstring>

namespace kiv::vorl {

ClassDescriptionMaster::ClassDescriptionMaster(int size_of, std::size_t align_of)
    : _size_of(size_of), _align_of(align_of) {}

const ClassDescriptionMaster::VarInfo *ClassDescriptionMaster::get_var_info(const char *name_0) const {
  if (name_0 == nullptr) {
    return nullptr;
  }
  for (const VarInfo &var_info : _var_info_arr) {
    if (var_info._name_0 != nullptr && std::strcmp(var_info._name_0, name_0) == 0) {
      return &var_info;
    }
  }
  return nullptr;
}

Object *ClassDescriptionMaster::create(void *mem, DocumentBase &document, Args &args) const {
  Object *const obj_ptr = do_create(mem, document);
  if (obj_ptr != nullptr) {
    do_ctor(*obj_ptr, args);
  }
  args.end();
  return obj_ptr;
}

Object *ClassDescriptionMaster::create(void *mem, DocumentBase &document) const { return do_create(mem, document); }

void ClassDescriptionMaster::release(Object &object) const { object.~Object(); }

void ClassDescriptionMaster::enable_root(const char *format_version_0) {
  _root_flag = true;
  _format_version_str = format_version_0 != nullptr ? format_version_0 : "";
}

void ClassDescriptionMaster::inherit_cdm(const ClassDescriptionMaster &super_cdm) {
  _super_cdm_ptr = &super_cdm;
  _var_info_arr.insert(_var_info_arr.begin(), super_cdm._var_info_arr.begin(), super_cdm._var_info_arr.end());
  _nbr_ref = super_cdm._nbr_ref;
}

void ClassDescriptionMaster::push_var_cdm(const ClassDescriptionMaster &member_cdm, const char *name_0) {
  _var_info_arr.push_back(VarInfo{member_cdm.get_class_id(), &member_cdm, name_0, _nbr_ref});
  _nbr_ref += member_cdm._nbr_ref;
}

} // namespace kiv::vorl
