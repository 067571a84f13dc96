#include "kiv/vorl/object/ObjectManager.h"

#include "CoreTestClasses.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/object/SeedGenerator.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiv::vorl {
namespace {

using namespace core_test;

constexpr std::int64_t P48 = std::int64_t{1} << 48;

class ObjectManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    declare_core_classes();
    doc.set_user_id("me", 3);
    root = dynamic_cast<CoreRoot *>(doc.use_object_manager().create_root(ClassDescription<CoreRoot>::use()));
    ASSERT_NE(root, nullptr);
  }
  void TearDown() override { doc.tear_down(); }

  ObjectManager &om() { return doc.use_object_manager(); }

  CoreDoc doc{"me", 1};
  CoreRoot *root = nullptr;
};

TEST_F(ObjectManagerTest, PlansFromTheSeedAndGrowsByTheReferenceCount) {
  const std::int64_t seed = (3 * 8 + 1) * P48 + 1;
  ASSERT_EQ(om().get_planned_ref(), seed);
  EXPECT_EQ(root->get_ref(), 1);
  EXPECT_EQ(om().get_root(), root);
  Object *trio = om().create(ClassDescription<Trio>::use(), root, seed);
  ASSERT_NE(trio, nullptr);
  EXPECT_EQ(om().get_planned_ref(), seed + 4);
  EXPECT_EQ(om().get_object(seed + 3), &static_cast<Trio *>(trio)->_c);
  EXPECT_EQ(static_cast<Trio *>(trio)->_c.get_parent_ptr(), trio);
  // Another user's range leaves the plan alone.
  Object *other = om().create(ClassDescription<Trio>::use(), root, SeedGenerator::get(5, 0));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(om().get_planned_ref(), seed + 4);
  om().recycle(trio);
  om().recycle(other);
}

TEST_F(ObjectManagerTest, CheckCreationCodes) {
  const std::int64_t seed = om().get_planned_ref();
  Object *trio = om().create(ClassDescription<Trio>::use(), root, seed);
  struct Case {
    const ClassDescriptionMaster *cdm_ptr;
    std::int64_t ref;
    int err;
  };
  const Case cases[] = {
      {&ClassDescription<Leaf>::use(), 0, Err_VM_BAD_ACCESS},
      {&ClassDescription<Leaf>::use(), seed, Err_VM_REF_EXISTS},
      {&ClassDescription<Leaf>::use(), seed + 2, Err_VM_REF_EXISTS},
      {&ClassDescription<Trio>::use(), seed - 2, Err_VM_REF_EXISTS}, // its last member meets the live one
      {&ClassDescription<Trio>::use(), -3, Err_VM_BAD_ACCESS},       // a member would take reference 0
      {&ClassDescription<Undeclared>::use(), seed + 100, Err_VM_BAD_TYPE},
      {&ClassDescription<Trio>::use(), INT64_MAX - 1, Err_VM_BAD_ACCESS},
      {&ClassDescription<Trio>::use(), seed + 4, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(om().check_creation(*c.cdm_ptr, c.ref, false), c.err) << c.ref;
  }
  om().recycle(trio);
  EXPECT_EQ(om().check_creation(ClassDescription<Trio>::use(), seed, true), 0);
}

TEST_F(ObjectManagerTest, RecycledObjectsAreSeenOnlyInPostAndComeBackWhole) {
  const std::int64_t ref = om().get_planned_ref();
  auto *trio = dynamic_cast<Trio *>(om().create(ClassDescription<Trio>::use(), &root->_p, ref));
  ASSERT_NE(trio, nullptr);
  int tag = 7;
  trio->_b.reset_data<int>(&tag);
  om().recycle(trio);
  EXPECT_FALSE(om().is_recycle_bin_empty());
  EXPECT_EQ(om().get_object(ref), nullptr);
  EXPECT_EQ(om().get_object(ref + 2), nullptr);
  doc.enable_post(true);
  EXPECT_EQ(om().get_object(ref), trio);
  EXPECT_EQ(om().get_object(ref + 2), &trio->_b);
  doc.enable_post(false);

  // Taken back under another parent: same object, same values, out of the bin.
  Object *back = om().create(ClassDescription<Trio>::use(), &root->_q, ref);
  EXPECT_EQ(back, trio);
  EXPECT_EQ(trio->get_parent_ptr(), &root->_q);
  EXPECT_EQ(trio->_b.get_data<int>(), &tag);
  EXPECT_TRUE(om().is_recycle_bin_empty());
  EXPECT_EQ(om().get_object(ref + 2), &trio->_b);
  EXPECT_EQ(om().check_creation(ClassDescription<Trio>::use(), ref, false), Err_VM_REF_EXISTS);

  om().recycle(trio);
  doc.enable_post(true);
  om().empty_recycle_bin();
  EXPECT_EQ(om().get_object(ref), nullptr);
  EXPECT_EQ(om().get_object(ref + 1), nullptr);
  doc.enable_post(false);
}

TEST_F(ObjectManagerTest, ResidentOrMismatchedReferenceIsNotCreatedTwice) {
  kiv::test::LogCapture cap;
  EXPECT_EQ(om().create(ClassDescription<Leaf>::use(), root, root->_p.get_ref()), nullptr);
  const std::int64_t ref = om().get_planned_ref();
  Object *trio = om().create(ClassDescription<Trio>::use(), root, ref);
  om().recycle(trio);
  EXPECT_EQ(om().create(ClassDescription<TrioPlus>::use(), root, ref), nullptr);
  EXPECT_TRUE(cap.contains("is taken"));
}

TEST_F(ObjectManagerTest, CanRecycleWithoutContainers) { EXPECT_TRUE(om().can_recycle(&root->_p)); }

// The refs the bin's trace lists, in its order.
std::vector<std::int64_t> bin_refs(const ObjectManager &om) {
  kiv::test::LogCapture cap;
  om.trace_recycle_bin();
  std::vector<std::int64_t> refs;
  for (const auto &line : cap.lines()) {
    const std::size_t at = line.text.find("OBJ ");
    if (at != std::string::npos) {
      refs.push_back(static_cast<std::int64_t>(std::stoull(line.text.substr(at + 4, 16), nullptr, 16)));
    }
  }
  return refs;
}

TEST_F(ObjectManagerTest, RecycleBinHoldsEachObjectOnceInRecyclingOrder) {
  std::vector<Object *> leaves;
  for (int i = 0; i < 4; ++i) {
    leaves.push_back(om().create(ClassDescription<Leaf>::use(), root, om().get_planned_ref()));
    ASSERT_NE(leaves.back(), nullptr);
  }
  om().recycle(leaves[0]);
  om().recycle(leaves[1]);
  om().recycle(leaves[2]);
  om().recycle(leaves[0]); // already there: stays in its place
  om().recycle(leaves[3]);
  EXPECT_EQ(bin_refs(om()), (std::vector<std::int64_t>{leaves[0]->get_ref(), leaves[1]->get_ref(),
                                                       leaves[2]->get_ref(), leaves[3]->get_ref()}));
  // Taking one back removes only it.
  const std::int64_t back_ref = leaves[1]->get_ref();
  EXPECT_EQ(om().create(ClassDescription<Leaf>::use(), root, back_ref), leaves[1]);
  EXPECT_EQ(bin_refs(om()),
            (std::vector<std::int64_t>{leaves[0]->get_ref(), leaves[2]->get_ref(), leaves[3]->get_ref()}));
  // Recycled again, it goes to the end; emptying destroys each object once.
  om().recycle(leaves[1]);
  EXPECT_EQ(bin_refs(om()).back(), back_ref);
  doc.enable_post(true);
  om().empty_recycle_bin();
  doc.enable_post(false);
  EXPECT_TRUE(om().is_recycle_bin_empty());
  EXPECT_TRUE(bin_refs(om()).empty());
  EXPECT_EQ(om().get_object(back_ref), nullptr);
}

TEST(ObjectManager, RootWithoutADeclaredRootClassIsLoggedAndNull) {
  declare_core_classes();
  const ClassDescManager &mgr = ClassDescManager::use_instance();
  for (int id = 1; id <= mgr.get_nbr_class(); ++id) {
    if (mgr.get_ptr(id)->is_root()) {
      // The registry is process-wide: run alone (as ctest does) to see it empty of roots.
      GTEST_SKIP() << "another test of this process declared a root class";
    }
  }
  CoreDoc doc("me", 0);
  doc.set_user_id("me", 1);
  kiv::test::LogCapture cap;
  EXPECT_EQ(doc.use_object_manager().create_root(), nullptr);
  EXPECT_TRUE(cap.contains("No root class exist"));
  EXPECT_EQ(doc.get_root(), nullptr);
}

TEST(ObjectManager, RootFromANonRootClassIsLoggedAndCreated) {
  declare_core_classes();
  CoreDoc doc("me", 0);
  doc.set_user_id("me", 1);
  kiv::test::LogCapture cap;
  Object *root = doc.use_object_manager().create_root(ClassDescription<CoreRoot>::use());
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(cap.contains("Template parameter is not a root class"));
  EXPECT_TRUE(root->is_inited());
  EXPECT_TRUE(static_cast<CoreRoot *>(root)->_q._c.is_inited());
  // Every object of the root's range was inited: one mark each.
  EXPECT_EQ(root->get_total_invalid_cnt(), 9u);
  doc.tear_down();
  EXPECT_EQ(doc.get_root(), nullptr);
}

TEST(ObjectManager, TraceWritesTheTableAndTheBin) {
  declare_core_classes();
  CoreDoc doc("me", 0);
  doc.set_user_id("me", 1);
  doc.use_object_manager().create_root(ClassDescription<CoreRoot>::use());
  kiv::test::LogCapture cap;
  doc.trace();
  EXPECT_TRUE(cap.contains("*** ObjectManager ***"));
  EXPECT_TRUE(cap.contains("OBJ 0000000000000001"));
  EXPECT_TRUE(cap.contains("test.core.CoreRoot"));
  EXPECT_TRUE(cap.contains("*** ObjectManager Recycle Bin ***"));
  doc.tear_down();
}

} // namespace
} // namespace kiv::vorl
