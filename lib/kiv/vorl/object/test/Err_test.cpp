#include "kiv/vorl/object/Err.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kiv::vorl {
namespace {

TEST(ErrorStr, NamesEveryCodeOfTheTableAndNothingElse) {
  struct Case {
    std::int32_t code;
    const char *name;
  };
  const Case case_arr[] = {
      {-12500, "Err_EXCEPTION"},
      {-12499, "Err_VM_INTERNAL_SYSTEM_ERROR"},
      {-12496, "Err_VM_UNAUTHORIZED_OPERAND_COMMAND"},
      {-12495, "vorl::<Unknown Error>"},
      {-12494, "Err_VM_ILLEGAL_INSTRUCTION"},
      {-12492, "Err_VM_BAD_TYPE"},
      {-12481, "Err_VM_ARRAY_OBJECT_CANNOT_BE_RELEASED"},
      {-12477, "Err_VM_COLLECTION_OBJECT_CANNOT_BE_RELEASED"},
      {-12471, "Err_VM_CORRECT_OLD_VAL"},
      {-12468, "Err_UNDO_EMPTY_STACK"},
      {-12451, "Err_DIF_NOT_COALESCABLE"},
      {-12446, "Err_DOC_BAD_VERSION"},
      {-12436, "Err_DS_FLOAT_MISSING_DOT"},
      {-12434, "Err_COM_BAD_TYPE"},
      {-12429, "Err_CODEC_BAD_DATA"},
      {-12428, "Err_FILE_TOO_LONG"},
      {-12427, "vorl::<Unknown Error>"},
      {-12501, "vorl::<Unknown Error>"},
      {0, "vorl::<Unknown Error>"},
      {1, "vorl::<Unknown Error>"},
      {INT32_MIN, "vorl::<Unknown Error>"},
      {INT32_MAX, "vorl::<Unknown Error>"},
  };
  for (const Case &c : case_arr) {
    EXPECT_EQ(std::string(error_str(c.code)), c.name) << c.code;
  }
}

TEST(ErrorStr, EachNameIsTheIdentifierOfItsCode) {
  EXPECT_STREQ(error_str(Err_VM_TX_SESSION_COLLISION), "Err_VM_TX_SESSION_COLLISION");
  EXPECT_STREQ(error_str(Err_DOC_BOOTLEG), "Err_DOC_BOOTLEG");
  EXPECT_STREQ(error_str(Err_CODEC_BOOTLEG), "Err_CODEC_BOOTLEG");
  EXPECT_EQ(Err_VM_BOOTLEG, -12495);
  // Every named code has a distinct name starting with "Err_".
  std::set<std::string> seen;
  for (std::int32_t code = Err_EXCEPTION; code <= Err_FILE_TOO_LONG; ++code) {
    const std::string name = error_str(code);
    if (code == Err_VM_BOOTLEG) {
      continue;
    }
    EXPECT_EQ(name.rfind("Err_", 0), 0u) << code;
    EXPECT_TRUE(seen.insert(name).second) << name;
  }
  EXPECT_EQ(seen.size(), 72u);
}

} // namespace
} // namespace kiv::vorl
