#include "kiv/lurn/HandleNav.h"
#include "kiv/lurn/LlciSubTools.h"
#include "kiv/lurn/ObjectHandle.h"
#include "kiv/lurn/TransactionGuardPat.h"

#include "VersionedTestData.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kiv::lurn::Err_ID_ALREADY_EXISTS;
using kiv::lurn::HandleNav;
using kiv::lurn::LlciSubTools;
using kiv::lurn::ObjectHandle;
using kiv::lurn::TransactionGuardPat;
using kiv::lurn::test::as_data;
using kiv::lurn::test::TestData;
using kiv::mem::SharedPtr;

TEST(ObjectHandle, OneClonePerHandlePerTransaction) {
  const int live = TestData::_nbr_live;
  {
    auto hnd = TestData::make();
    const auto *published = &hnd->use_safe();
    EXPECT_FALSE(hnd->has_transaction_started());
    auto &first = hnd->use_for_mod();
    auto &second = hnd->use_for_mod();
    EXPECT_EQ(&first, &second);
    EXPECT_NE(&first, published);
    EXPECT_EQ(TestData::_nbr_live, live + 2);
    as_data(second)._val = 5;
    EXPECT_EQ(as_data(hnd->use_safe())._val, 0);
    EXPECT_EQ(as_data(hnd->use_latest())._val, 5);
    EXPECT_EQ(as_data(hnd->use_ro(false))._val, 0);
    hnd->commit_fast();
    EXPECT_TRUE(hnd->has_been_committed());
    EXPECT_EQ(as_data(hnd->use_safe())._val, 5);
    EXPECT_EQ(&hnd->use_safe(), &hnd->use_latest());
    hnd->clean();
    EXPECT_FALSE(hnd->has_been_committed());
    EXPECT_EQ(TestData::_nbr_live, live + 1);
  }
  EXPECT_EQ(TestData::_nbr_live, live);
}

TEST(ObjectHandle, CommitOrRollbackWithoutTransactionChangesNothing) {
  auto hnd = TestData::make();
  const auto *published = &hnd->use_safe();
  hnd->commit_fast();
  EXPECT_FALSE(hnd->has_been_committed());
  hnd->rollback();
  hnd->commit();
  EXPECT_EQ(&hnd->use_safe(), published);
  EXPECT_EQ(&hnd->use_latest(), published);
}

TEST(ObjectHandle, RollbackDropsTheWorkingVersionAtOnce) {
  const int live = TestData::_nbr_live;
  auto hnd = TestData::make();
  as_data(hnd->use_for_mod())._val = 9;
  hnd->rollback();
  EXPECT_EQ(TestData::_nbr_live, live + 1);
  EXPECT_FALSE(hnd->has_transaction_started());
  EXPECT_EQ(as_data(hnd->use_latest())._val, 0);
}

TEST(ObjectHandle, DestroyedWithAnOpenTransactionFreesBothVersions) {
  const int live = TestData::_nbr_live;
  {
    auto hnd = TestData::make();
    hnd->use_for_mod();
  }
  EXPECT_EQ(TestData::_nbr_live, live);
}

TEST(ObjectHandle, CommitCascadePublishesOpenChildrenOnly) {
  auto parent = TestData::make();
  auto child_a = TestData::make();
  auto child_b = TestData::make();
  as_data(parent->use_latest_rw())._children.add_elt(child_a);
  as_data(parent->use_latest_rw())._children.add_elt(child_b);
  as_data(parent->use_for_mod())._val = 1;
  as_data(child_a->use_for_mod())._val = 2;
  const auto *b_published = &child_b->use_safe();
  parent->commit_fast();
  EXPECT_TRUE(child_a->has_been_committed());
  EXPECT_EQ(as_data(child_a->use_safe())._val, 2);
  EXPECT_FALSE(child_b->has_been_committed());
  EXPECT_EQ(&child_b->use_safe(), b_published);
  parent->clean();
  child_a->clean();
}

TEST(ObjectHandle, GetHandleWithoutHandleThrowsItsText) {
  TestData orphan(nullptr);
  try {
    orphan.get_handle();
    FAIL();
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "kiv::lurn::HandleAttachableInterface::get_handle(): No handle set.");
  }
}

TEST(ObjectHandle, HandleNavResolvesAnyVersionToTheAskedOne) {
  auto hnd = TestData::make();
  as_data(hnd->use_for_mod())._val = 3;
  const TestData &published = as_data(hnd->use_safe());
  TestData &latest = as_data(hnd->use_latest_rw());
  EXPECT_EQ(HandleNav<TestData>::use_latest(published)._val, 3);
  EXPECT_EQ(HandleNav<TestData>::use_safe(latest)._val, 0);
  EXPECT_EQ(HandleNav<TestData>::use_safe_rw(latest)._val, 0);
  EXPECT_EQ(HandleNav<TestData>::use(published, true)._val, 3);
  EXPECT_EQ(HandleNav<TestData>::use(latest, false)._val, 0);
  hnd->rollback();
}

// Three children listed; returns their identifiers in position order.
std::vector<std::int32_t> fill(TestData &parent, int nbr) {
  std::vector<std::int32_t> ids;
  for (int i = 0; i < nbr; ++i) {
    auto child = TestData::make();
    ids.push_back(as_data(child->use_latest()).get_id());
    EXPECT_EQ(parent._children.add_elt_check(child), 0);
  }
  return ids;
}

TEST(ListSubObj, RemovingPositionZeroOfThreeMovesTheLastThere) {
  TestData parent(nullptr);
  const auto ids = fill(parent, 3);
  auto &list = parent._children;
  parent._children.remove_elt_by_pos(0);
  EXPECT_EQ(list.get_nbr_elt(), 2);
  EXPECT_EQ(list.get_id_at(0), ids[2]);
  EXPECT_EQ(list.get_pos_by_id(ids[2]), 0);
  EXPECT_EQ(list.get_id_at(1), ids[1]);
  EXPECT_EQ(list.get_pos_by_id(ids[0]), -1);
  EXPECT_EQ(list.use_elt_by_id_if_existing(ids[0]), nullptr);
  EXPECT_EQ(list.use_elt_by_id(ids[1]).get_id(), ids[1]);
}

TEST(ListSubObj, RemovingTheLastMovesNothing) {
  TestData parent(nullptr);
  const auto ids = fill(parent, 3);
  parent._children.remove_elt_by_pos(2);
  EXPECT_EQ(parent._children.get_id_at(0), ids[0]);
  EXPECT_EQ(parent._children.get_id_at(1), ids[1]);
  parent._children.remove_elt_by_pos(1);
  parent._children.remove_elt_by_pos(0);
  EXPECT_EQ(parent._children.get_nbr_elt(), 0);
}

TEST(ListSubObj, ADuplicateIdentifierIsRefusedAndTheListKept) {
  TestData parent(nullptr);
  auto child = TestData::make();
  ASSERT_EQ(parent._children.add_elt_check(child), 0);
  EXPECT_EQ(parent._children.add_elt_check(child), Err_ID_ALREADY_EXISTS);
  EXPECT_EQ(parent._children.get_nbr_elt(), 1);
}

TEST(ListSubObj, VersionsOfAParentShareTheChildHandles) {
  const int live = TestData::_nbr_live;
  {
    auto parent = TestData::make();
    fill(as_data(parent->use_latest_rw()), 2);
    const auto parent_id = as_data(parent->use_latest()).get_id();
    TestData &work = as_data(parent->use_for_mod());
    EXPECT_EQ(&work._children.use_elt_by_pos(0), &as_data(parent->use_safe())._children.use_elt_by_pos(0));
    work._children.remove_elt_by_pos(0);
    EXPECT_EQ(as_data(parent->use_safe())._children.get_nbr_elt(), 2);
    parent->commit();
    EXPECT_EQ(as_data(parent->use_safe())._children.get_nbr_elt(), 1);
    EXPECT_EQ(as_data(parent->use_safe()).get_id(), parent_id);
    // The removed child went with the replaced version.
    EXPECT_EQ(TestData::_nbr_live, live + 2);
  }
  EXPECT_EQ(TestData::_nbr_live, live);
}

struct Client {
  std::int32_t _id;
  std::int32_t get_id() const { return _id; }
};

TEST(LlciSubTools, RemoveIdMovesTheLastAndGetPosThrowsOnUnknown) {
  using Tools = LlciSubTools<Client>;
  Tools::EltList list;
  for (std::int32_t id : {10, 20, 30}) {
    list.push_back(SharedPtr<Client>(new Client{id}));
  }
  Tools::IdMap map;
  Tools::build_id_map(map, list);
  EXPECT_EQ(Tools::get_pos(map, 30), 2);
  Tools::remove_id(map, list, 10);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->get_id(), 30);
  EXPECT_EQ(Tools::get_pos(map, 30), 0);
  try {
    Tools::get_pos(map, 10);
    FAIL();
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "kiv::lurn::LlciSubTools::get_pos(): unknown identifier");
  }
}

TEST(TransactionGuardPat, InsidePatternOnlyTheDummyIsTouched) {
  auto hnd = TestData::make();
  as_data(hnd->use_for_mod())._val = 4;
  {
    TransactionGuardPat guard(*hnd, true);
    guard.commit_fast();
  }
  EXPECT_TRUE(hnd->has_transaction_started());
  {
    TransactionGuardPat guard(*hnd, false);
  }
  EXPECT_FALSE(hnd->has_transaction_started());
  as_data(hnd->use_for_mod())._val = 6;
  {
    TransactionGuardPat guard(*hnd, false);
    guard.commit_fast();
  }
  EXPECT_FALSE(hnd->has_been_committed());
  EXPECT_EQ(as_data(hnd->use_safe())._val, 6);
}

} // namespace
