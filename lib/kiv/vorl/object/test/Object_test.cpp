#include "kiv/vorl/object/Object.h"

#include "CoreTestClasses.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

namespace kiv::vorl {
namespace {

using namespace core_test;

// A root created, its creation marks cleared: the start of a change.
class ObjectTest : public ::testing::Test {
protected:
  void SetUp() override {
    declare_core_classes();
    doc.set_user_id("me", 2);
    root = dynamic_cast<CoreRoot *>(doc.use_object_manager().create_root(ClassDescription<CoreRoot>::use()));
    ASSERT_NE(root, nullptr);
    root->synchronize();
  }
  void TearDown() override { doc.tear_down(); }

  void expect_all_clear() {
    const Object *const objs[] = {root, &root->_p, &root->_p._a, &root->_p._c, &root->_q, &root->_q._b};
    for (const Object *obj : objs) {
      EXPECT_EQ(obj->get_inner_invalid_cnt(), 0u) << obj->get_ref();
      EXPECT_EQ(obj->get_total_invalid_cnt(), 0u) << obj->get_ref();
      EXPECT_EQ(obj->get_total_conflict_cnt(), 0u) << obj->get_ref();
      EXPECT_FALSE(obj->did_order_change());
    }
  }

  CoreDoc doc{"me", 0};
  CoreRoot *root = nullptr;
};

TEST_F(ObjectTest, SynchronizeOfTheRootClearsEveryMark) {
  expect_all_clear();
  EXPECT_FALSE(root->_p._a.was_inited());
  EXPECT_TRUE(root->_p._a.is_inited());
  root->_q._b.invalidate();
  root->_p._a.set_conflict();
  root->_p._c.change_order(3);
  EXPECT_TRUE(root->is_invalid());
  EXPECT_TRUE(root->has_conflict());
  EXPECT_EQ(root->get_total_invalid_cnt(), 2u);
  root->synchronize();
  expect_all_clear();
  EXPECT_EQ(root->_p._c.get_old_order(), 3u);
}

TEST_F(ObjectTest, ChangesThatReturnToTheOldStateLeaveNoMark) {
  struct Case {
    const char *name;
    void (*edit)(Object &);
  };
  const Case cases[] = {
      {"restore then init", [](Object &o) { o.restore(); o.init(); }},
      {"move and move back", [](Object &o) { o.change_order(4); o.change_order(9); o.change_order(Object::NO_ORDER); }},
      {"invalidate then validate", [](Object &o) { o.invalidate(); o.validate(); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Leaf &leaf = root->_q._a;
    c.edit(leaf);
    EXPECT_EQ(leaf.get_inner_invalid_cnt(), 0u);
    EXPECT_FALSE(leaf.was_inited());
    EXPECT_FALSE(leaf.was_restored());
    EXPECT_FALSE(leaf.did_order_change());
    EXPECT_FALSE(root->is_invalid());
  }
}

TEST_F(ObjectTest, AddedAndRemovedInOneChangeLeavesNoMark) {
  ObjectManager &om = doc.use_object_manager();
  Object *leaf = om.create(ClassDescription<Leaf>::use(), &root->_p, om.get_planned_ref());
  ASSERT_NE(leaf, nullptr);
  ASSERT_FALSE(leaf->is_inited());
  leaf->init();
  EXPECT_TRUE(leaf->was_inited());
  EXPECT_EQ(leaf->get_inner_invalid_cnt(), 1u);
  EXPECT_EQ(root->get_total_invalid_cnt(), 1u);
  leaf->restore();
  EXPECT_FALSE(leaf->was_inited());
  EXPECT_FALSE(leaf->was_restored());
  EXPECT_EQ(leaf->get_inner_invalid_cnt(), 0u);
  EXPECT_EQ(root->_p.get_total_invalid_cnt(), 0u);
  EXPECT_FALSE(root->is_invalid());
  om.recycle(leaf);
}

TEST_F(ObjectTest, AddedAndRemovedMarks) {
  Leaf &leaf = root->_p._b;
  leaf.restore();
  EXPECT_TRUE(leaf.was_restored());
  EXPECT_EQ(leaf.get_inner_invalid_cnt(), 1u);
  EXPECT_EQ(root->get_total_invalid_cnt(), 1u);
  root->synchronize();
  leaf.init();
  EXPECT_TRUE(leaf.was_inited());
  EXPECT_EQ(root->_p.get_total_invalid_cnt(), 1u);
}

TEST_F(ObjectTest, ChangeParentCarriesTheMarksToTheNewAncestors) {
  Leaf &leaf = root->_p._a;
  leaf.invalidate();
  leaf.set_conflict();
  leaf.change_parent(&root->_q);
  EXPECT_EQ(root->_p.get_total_invalid_cnt(), 0u);
  EXPECT_EQ(root->_p.get_total_conflict_cnt(), 0u);
  EXPECT_EQ(leaf.get_inner_invalid_cnt(), 2u); // its own change and the move
  EXPECT_EQ(root->_q.get_total_invalid_cnt(), 2u);
  EXPECT_EQ(root->_q.get_total_conflict_cnt(), 1u);
  EXPECT_EQ(root->get_total_invalid_cnt(), 2u);
  EXPECT_TRUE(leaf.did_parent_change());
  EXPECT_EQ(leaf.get_old_parent_ptr(), &root->_p);

  leaf.change_parent(&root->_p);
  EXPECT_FALSE(leaf.did_order_change());
  EXPECT_EQ(leaf.get_inner_invalid_cnt(), 1u);
  EXPECT_EQ(root->_q.get_total_invalid_cnt(), 0u);
  EXPECT_EQ(root->_p.get_total_invalid_cnt(), 1u);
  EXPECT_EQ(root->get_total_invalid_cnt(), 1u);
}

TEST_F(ObjectTest, WhoNamesThePlaceInTheParent) {
  EXPECT_EQ(root->who(), "<root>");
  char expected[64];
  std::snprintf(expected, sizeof(expected), "%016llX: test.core.Trio::_c",
                static_cast<unsigned long long>(root->_q._c.get_ref()));
  EXPECT_EQ(root->_q._c.who(), expected);
  std::snprintf(expected, sizeof(expected), "%016llX: test.core.CoreRoot::_q",
                static_cast<unsigned long long>(root->_q.get_ref()));
  EXPECT_EQ(root->_q.who(), expected);
}

TEST_F(ObjectTest, IdentityAndAncestors) {
  Leaf &leaf = root->_q._c;
  // The root's range starts at 1, in the server's range.
  EXPECT_EQ(leaf.get_user_id(), 0);
  EXPECT_FALSE(leaf.is_self_created());
  ObjectManager &om = doc.use_object_manager();
  Object *mine = om.create(ClassDescription<Leaf>::use(), root, om.get_planned_ref());
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->get_user_id(), 2);
  EXPECT_TRUE(mine->is_self_created());
  om.recycle(mine);
  EXPECT_EQ(leaf.get_ancestor_ptr<Trio>(), &root->_q);
  EXPECT_EQ(leaf.get_ancestor_ptr<Leaf>(), &leaf);
  EXPECT_EQ(&leaf.get_ancestor<CoreRoot>(), root);
  EXPECT_EQ(leaf.get_ancestor_ptr<Holder>(), nullptr);
  EXPECT_THROW(leaf.get_ancestor<Holder>(), std::runtime_error);
  EXPECT_EQ(leaf.get_ancestor_level_ptr<CoreRoot>(2), root);
  EXPECT_EQ(leaf.get_ancestor_level_ptr<CoreRoot>(1), nullptr);
  EXPECT_EQ(&leaf.get_parent<Trio>(), &root->_q);
  EXPECT_EQ(leaf.get_cdm(), &ClassDescription<Leaf>::use());
  EXPECT_EQ(&leaf.use_document(), &doc);
}

TEST_F(ObjectTest, AttachedDataKeepsEntriesReplacedByNull) {
  Leaf &leaf = root->_p._c;
  int a = 1;
  double b = 2.0;
  EXPECT_EQ(leaf.get_data<int>(), nullptr);
  leaf.reset_data<int>(&a);
  leaf.reset_data<double>(&b);
  EXPECT_EQ(leaf.get_data<int>(), &a);
  EXPECT_EQ(leaf.get_data<double>(), &b);
  leaf.reset_data<int>(nullptr);
  EXPECT_EQ(leaf.get_data<int>(), nullptr);
  EXPECT_EQ(leaf.get_data<double>(), &b);
}

TEST_F(ObjectTest, TraceWritesReferenceClassAndInitState) {
  kiv::test::LogCapture cap;
  root->trace();
  EXPECT_TRUE(cap.contains("OBJ 0000000000000001"));
  EXPECT_TRUE(cap.contains("  test.core.CoreRoot"));
  EXPECT_TRUE(cap.contains(" INIT true  -> true "));
}

TEST_F(ObjectTest, SyncHooksRunForRegisteredInvalidObjects) {
  ObjectManager &om = doc.use_object_manager();
  auto *synced = dynamic_cast<Synced *>(om.create(ClassDescription<Synced>::use(), root, om.get_planned_ref()));
  ASSERT_NE(synced, nullptr);
  synced->require_sync_operations();
  synced->synchronize();
  const int post_after_sync = synced->_post_cnt;
  doc.pre_sync();
  EXPECT_EQ(synced->_pre_cnt, 0); // not invalid
  synced->invalidate();
  doc.pre_sync();
  EXPECT_EQ(synced->_pre_cnt, 1);
  // Not in the root's reference range: only a container would reach it.
  root->synchronize();
  EXPECT_EQ(synced->_post_cnt, post_after_sync);
  synced->synchronize();
  EXPECT_EQ(synced->_post_cnt, post_after_sync + 1);
  // Gone objects are dropped from the registration, never touched.
  om.recycle(synced);
  doc.enable_post(true);
  om.empty_recycle_bin();
  doc.enable_post(false);
  doc.pre_sync();
}

} // namespace
} // namespace kiv::vorl
