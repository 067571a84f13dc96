#include "kiv/vorl/object/DocumentBase.h"

#include "CoreTestClasses.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace kiv::vorl {
namespace {

using namespace core_test;

TEST(DocumentBase, UseTransactionUnderNoControllerStartsAFreshBuffer) {
  CoreDoc doc("me", 0);
  doc.set_controller(DocumentBase::Controller_SELF);
  doc.use_transaction().push_back(0x55);
  doc.set_controller(DocumentBase::Controller_NONE);
  DocumentBase::Bytes &tx = doc.use_transaction();
  EXPECT_TRUE(tx.empty());
  EXPECT_EQ(doc.get_controller(), DocumentBase::Controller_SELF);
  tx.push_back(1);
  DocumentBase::Bytes &again = doc.use_transaction();
  EXPECT_EQ(&again, &tx);
  EXPECT_EQ(again.size(), 1u);
}

TEST(DocumentBase, UseTransactionUnderDocReleaseKeepsItsBuffer) {
  CoreDoc doc("me", 0);
  doc.set_controller(DocumentBase::Controller_DOC_RELEASE);
  DocumentBase::Bytes &tx = doc.use_transaction();
  tx.push_back(7);
  EXPECT_EQ(&doc.use_transaction(), &tx);
  EXPECT_EQ(doc.use_transaction().size(), 1u);
  EXPECT_EQ(doc.get_controller(), DocumentBase::Controller_DOC_RELEASE);
}

TEST(DocumentBase, WithoutObjectManagerLogsAndRaisesBadCast) {
  CoreDoc doc("me", 0);
  EXPECT_FALSE(doc.has_object_manager());
  EXPECT_EQ(doc.get_root(), nullptr);
  EXPECT_EQ(doc.get_object(1), nullptr);
  kiv::test::LogCapture cap;
  EXPECT_THROW(doc.use_object_manager(), std::bad_cast);
  bool found = false;
  for (const auto &line : cap.lines()) {
    if (line.text.find("DocumentBase::use_object_manager: no object manager") != std::string::npos) {
      found = true;
      EXPECT_EQ(line.level, 1);
    }
  }
  EXPECT_TRUE(found);
}

TEST(DocumentBase, ObjectManagerIsMadeOnceForTheLocalUser) {
  CoreDoc doc("me", 2);
  doc.set_user_id("other", 9);
  EXPECT_FALSE(doc.has_object_manager());
  doc.set_user_id("me", 4);
  ASSERT_TRUE(doc.has_object_manager());
  ObjectManager *const first = &doc.use_object_manager();
  EXPECT_EQ(doc.get_user_id(), 4);
  EXPECT_EQ(first->get_planned_ref(), (std::int64_t{4 * 8 + 2} << 48) + 1);
  doc.set_user_id("me", 5);
  EXPECT_EQ(&doc.use_object_manager(), first);
  EXPECT_EQ(doc.get_user_id(), 4);
}

TEST(DocumentBase, ServerDocumentHasItsManagerAtOnce) {
  CoreDoc doc;
  EXPECT_TRUE(doc.is_server());
  ASSERT_TRUE(doc.has_object_manager());
  EXPECT_EQ(doc.get_thread_id(), 0);
  EXPECT_EQ(doc.use_object_manager().get_planned_ref(), 1);
}

TEST(DocumentBase, GetObjectTypedAndRecycledOnlyInPost) {
  declare_core_classes();
  CoreDoc doc("me", 0);
  doc.set_user_id("me", 1);
  Object *obj = doc.use_object_manager().create_root<CoreRoot>();
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(doc.get_object<CoreRoot>(1), obj);
  EXPECT_EQ(doc.get_object<Trio>(1), nullptr);
  EXPECT_NE(doc.get_object<Trio>(2), nullptr);
  doc.tear_down();
  EXPECT_EQ(doc.get_object(1), nullptr);
}

} // namespace
} // namespace kiv::vorl
