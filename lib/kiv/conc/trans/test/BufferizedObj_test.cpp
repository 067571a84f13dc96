#include "kiv/conc/trans/BufferizedObj.h"

#include "kiv/mem/TransactionGuard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace {

using Obj = kiv::conc::BufferizedObj<std::string>;

TEST(BufferizedObj, ReadersSeeTheWorkingCopyOnlyAfterTheCommit) {
  Obj obj;
  EXPECT_EQ("", obj.use_safe());
  EXPECT_FALSE(obj.has_transaction_started());
  obj.use_for_mod() = std::string("a");  // a temporary: GCC 12 warns falsely (-Wrestrict) on a literal here
  EXPECT_TRUE(obj.has_transaction_started());
  EXPECT_EQ("", obj.use_safe());
  EXPECT_EQ("a", obj.use_latest());
  const std::string *const old_ptr = &obj.use_safe();
  obj.commit_fast();
  EXPECT_EQ("a", obj.use_safe());
  EXPECT_TRUE(obj.has_been_committed());
  EXPECT_FALSE(obj.has_transaction_started());
  EXPECT_EQ("", *old_ptr); // kept as trash: a reader may still be inside
  obj.clean();
  EXPECT_FALSE(obj.has_been_committed());
}

TEST(BufferizedObj, RollbackDropsTheWorkingCopy) {
  Obj obj;
  obj.use_for_mod() = std::string("x");
  obj.rollback();
  EXPECT_FALSE(obj.has_transaction_started());
  EXPECT_EQ("", obj.use_latest());
  obj.use_latest_rw() = "direct";
  EXPECT_EQ("direct", obj.use_safe());
}

TEST(BufferizedObj, ANewObjectBecomesTheWorkingCopy) {
  Obj obj;
  obj.use_for_mod() = "first";
  obj.start_transaction_with_new_object(std::make_unique<std::string>("given"));
  obj.commit_fast();
  EXPECT_EQ("given", obj.use_safe());
}

TEST(BufferizedObj, CommittingAgainBeforeACleanFreesTheOlderTrash) {
  Obj obj;
  obj.use_for_mod() = std::string("1");
  obj.commit_fast();
  obj.start_transaction_with_new_object(std::make_unique<std::string>("2"));
  obj.commit_fast();
  EXPECT_EQ("2", obj.use_safe());
  obj.commit_fast(); // no working copy: nothing happens
  EXPECT_EQ("2", obj.use_safe());
}

TEST(BufferizedObj, AGuardCleansAfterACommitAndRollsBackOtherwise) {
  Obj obj;
  {
    kiv::mem::TransactionGuard<Obj> guard(obj);
    obj.use_for_mod() = "kept";
    guard.commit_fast();
  }
  EXPECT_EQ("kept", obj.use_safe());
  EXPECT_FALSE(obj.has_been_committed());
  {
    kiv::mem::TransactionGuard<Obj> guard(obj);
    obj.use_for_mod() = "dropped";
  }
  EXPECT_EQ("kept", obj.use_safe());
  EXPECT_FALSE(obj.has_transaction_started());
}

} // namespace

namespace {

// An object without a default constructor starts from the one given.
struct Named {
  explicit Named(std::string name) : _name(std::move(name)) {}
  std::string _name;
};

TEST(BufferizedObj, TheFirstPublishedObjectMayBeGiven) {
  kiv::conc::BufferizedObj<Named> obj(std::make_unique<Named>("first"));
  EXPECT_EQ("first", obj.use_safe()._name);
  EXPECT_FALSE(obj.has_transaction_started());
  obj.use_for_mod()._name = "second";
  EXPECT_EQ("first", obj.use_safe()._name);
  obj.commit_fast();
  obj.clean();
  EXPECT_EQ("second", obj.use_safe()._name);
}

} // namespace
