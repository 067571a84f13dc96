#include "TestSchema.h"

#include "kiv/vorl/object/BasicTypesName.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/ClassDescriptionMaster.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kiv::vorl::BasicTypesName;
using kiv::vorl::ClassDescManager;
using kiv::vorl::ClassDescription;

TEST(BasicTypesName, BasicClassDescriptionsHoldTheNameConstantsInIdOrder) {
  kiv::vorl::test::declare_test_schema();
  const char *const names[] = {BasicTypesName::BOOL,  BasicTypesName::INT64,      BasicTypesName::ENUM,
                               BasicTypesName::FLOAT64, BasicTypesName::BLOB,     BasicTypesName::ARRAY,
                               BasicTypesName::COLLECTION, BasicTypesName::OBJECT_REF, BasicTypesName::CUE};
  const ClassDescManager &mgr = ClassDescManager::use_instance();
  for (int id = 1; id <= 9; ++id) {
    const char *name_0 = mgr.get(id).get_name();
    EXPECT_EQ(name_0, names[id - 1]) << id;
    EXPECT_TRUE(BasicTypesName::is_basic_type(name_0)) << id;
  }
}

TEST(BasicTypesName, RecognisesTheConstantsByAddressOnly) {
  kiv::vorl::test::declare_test_schema();
  EXPECT_TRUE(BasicTypesName::is_basic_type(ClassDescription<kiv::vorl::Int64>::use().get_name()));
  const std::string copy = "kiv.vorl.Int64";
  EXPECT_FALSE(BasicTypesName::is_basic_type(copy.c_str()));
  EXPECT_FALSE(BasicTypesName::is_basic_type(nullptr));
  EXPECT_FALSE(BasicTypesName::is_basic_type(ClassDescription<kiv::vorl::test::TestElem>::use().get_name()));
}

} // namespace
