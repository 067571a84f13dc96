#include "kiv/vorl/object/BasicTypesName.h"

namespace kiv::vorl {

const char *const BasicTypesName::BOOL = "kiv.vorl.Bool";
const char *const BasicTypesName::INT64 = "kiv.vorl.Int64";
const char *const BasicTypesName::ENUM = "kiv.vorl.Enum";
const char *const BasicTypesName::FLOAT64 = "kiv.vorl.Float64";
const char *const BasicTypesName::BLOB = "kiv.vorl.Blob";
const char *const BasicTypesName::ARRAY = "kiv.vorl.Array";
const char *const BasicTypesName::COLLECTION = "kiv.vorl.Collection";
const char *const BasicTypesName::OBJECT_REF = "kiv.vorl.ObjectRef";
const char *const BasicTypesName::CUE = "kiv.vorl.Cue";

bool BasicTypesName::is_basic_type(const char *name_0) {
  return name_0 == BOOL || name_0 == INT64 || name_0 == ENUM || name_0 == FLOAT64 || name_0 == BLOB ||
         name_0 == ARRAY || name_0 == COLLECTION || name_0 == OBJECT_REF || name_0 == CUE;
}

} // namespace kiv::vorl
