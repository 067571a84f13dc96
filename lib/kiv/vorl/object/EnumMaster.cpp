#include "kiv/vorl/object/EnumMaster.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/BasicTypesName.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/Err.h"

namespace kiv::vorl {

void EnumMaster::ctor(Args &args) {
  if (!args.empty()) {
    args.pop(*this);
  }
}

int EnumMaster::do_get_name_for_val(const char *&name_0, std::int64_t) const {
  name_0 = nullptr;
  return Err_VM_INTERNAL_SYSTEM_ERROR;
}

int EnumMaster::do_get_val_for_name(std::int64_t &, const std::string &) const {
  return Err_VM_INTERNAL_SYSTEM_ERROR;
}

} // namespace kiv::vorl
