#include "kiv/vorl/object/ClassDescManager.h"

#include "CoreTestClasses.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kiv::vorl {
namespace {

using namespace core_test;

TEST(ClassDescManager, BasicTypesTakeIdsOneToNine) {
  declare_core_classes();
  const ClassDescManager &mgr = ClassDescManager::use_instance();
  const char *const names[] = {"<undefined>",   "kiv.vorl.Bool",  "kiv.vorl.Int64",      "kiv.vorl.Enum",
                               "kiv.vorl.Float64", "kiv.vorl.Blob", "kiv.vorl.Array",     "kiv.vorl.Collection",
                               "kiv.vorl.ObjectRef", "kiv.vorl.Cue"};
  for (int id = 0; id <= 9; ++id) {
    EXPECT_STREQ(mgr.who(id), names[id]) << id;
  }
  EXPECT_STREQ(mgr.who(-1), "<undefined>");
  EXPECT_STREQ(mgr.who(mgr.get_nbr_class() + 1), "<undefined>");
  // A second call declares nothing more.
  const int nbr = mgr.get_nbr_class();
  ClassDescManager::declare_basic_types();
  EXPECT_EQ(mgr.get_nbr_class(), nbr);
}

TEST(ClassDescManager, MemberOffsetsFollowTheReferenceCount) {
  declare_core_classes();
  struct Case {
    const ClassDescriptionMaster *cdm_ptr;
    std::int64_t nbr_ref;
    std::vector<std::int64_t> offsets;
  };
  const Case cases[] = {
      {&ClassDescription<Leaf>::use(), 1, {}},
      {&ClassDescription<Trio>::use(), 4, {1, 2, 3}},
      {&ClassDescription<TrioPlus>::use(), 5, {1, 2, 3, 4}},
      {&ClassDescription<Holder>::use(), 6, {1, 5}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.cdm_ptr->get_name());
    EXPECT_EQ(c.cdm_ptr->get_nbr_ref(), c.nbr_ref);
    std::vector<std::int64_t> offsets;
    for (const auto &var_info : c.cdm_ptr->get_var_info_arr()) {
      offsets.push_back(var_info._var_offset);
    }
    EXPECT_EQ(offsets, c.offsets);
  }
  const auto *info = ClassDescription<Holder>::use().get_var_info("_trio");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->_type_id, ClassDescription<Trio>::use().get_class_id());
  EXPECT_EQ(ClassDescription<TrioPlus>::use().get_super_cdm_ptr(), &ClassDescription<Trio>::use());
  EXPECT_EQ(ClassDescription<Trio>::use().get_var_info("_z"), nullptr);
}

TEST(ClassDescManager, FindAndInheritance) {
  declare_core_classes();
  const ClassDescManager &mgr = ClassDescManager::use_instance();
  const int trio = ClassDescription<Trio>::use().get_class_id();
  const int trio_plus = ClassDescription<TrioPlus>::use().get_class_id();
  const int leaf = ClassDescription<Leaf>::use().get_class_id();
  EXPECT_GE(leaf, ClassDescManager::NBR_BasicTypeId_TOTAL);
  EXPECT_TRUE(mgr.is_class_id_inheriting_from_class_id(trio, trio));
  EXPECT_TRUE(mgr.is_class_id_inheriting_from_class_id(trio_plus, trio));
  EXPECT_FALSE(mgr.is_class_id_inheriting_from_class_id(trio, trio_plus));
  EXPECT_FALSE(mgr.is_class_id_inheriting_from_class_id(leaf, trio));
  EXPECT_EQ(mgr.find("test.core.Trio"), &ClassDescription<Trio>::use());
  EXPECT_EQ(mgr.find("test.core.Tri"), nullptr);
  EXPECT_EQ(&mgr.get(trio), &ClassDescription<Trio>::use());
  EXPECT_EQ(mgr.get_ptr(0), nullptr);
  EXPECT_THROW(mgr.get(0), std::runtime_error);
}

} // namespace
} // namespace kiv::vorl
