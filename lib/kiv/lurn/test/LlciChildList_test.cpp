#include "kiv/lurn/LlciSubTools.h"
#include "kiv/lurn/LlciWrite.h"

#include "kiv/conc/trans/BufferizedObj.h"
#include "kiv/mem/SharedPtr.h"
#include "kiv/mem/trans/TransactionMultiple.h"
#include "kiv/sys/Mutex.h"

#include "VersionedTestData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace {

using kiv::lurn::Err_ID_ALREADY_EXISTS;
using kiv::lurn::Err_OK;
using kiv::lurn::LlciSubTools;
using kiv::lurn::LlciWrite;
using kiv::lurn::ObjectHandle;
using kiv::lurn::test::as_data;
using kiv::lurn::test::TestData;
using kiv::mem::SharedPtr;
using kiv::mem::TransactionMultiple;

struct CoreState {
  kiv::sys::Mutex _rt_mutex;
  TransactionMultiple _transaction{_rt_mutex};
  std::int32_t _pat_trans = -1;
  bool is_pat_trans_started() const { return _pat_trans != -1; }
  std::int32_t get_pat_trans() const { return _pat_trans; }
};

// A client object of a child: it stands for the child's handle.
struct ChildClient {
  ObjectHandle &_handle;
  std::int32_t get_id() const { return as_data(_handle.use_latest()).get_id(); }
};

struct SubObjInfo {
  LlciSubTools<ChildClient>::EltList _list;
  LlciSubTools<ChildClient>::IdMap _id_map;
};

// A client object with children, inside pattern pat_id.
class ParentClient {
public:
  ParentClient(CoreState &core, std::int32_t pat_id, ObjectHandle &hnd) : _core(core), _pat_id(pat_id), _handle(hnd) {
    // The initial list, left open until the first child-changing write.
    SubObjInfo &soi = _soi.use_for_mod();
    const auto &data = as_data(_handle.use_latest());
    for (long pos = 0; pos < data._children.get_nbr_elt(); ++pos) {
      soi._list.push_back(SharedPtr<ChildClient>(new ChildClient{data._children.use_elt_by_pos(pos).get_handle()}));
    }
    LlciSubTools<ChildClient>::build_id_map(soi._id_map, soi._list);
  }

  int add_child(const SharedPtr<ObjectHandle> &child_sptr) {
    return LlciWrite::write_in_pattern<TestData>(
        _core, _pat_id, _handle, _core._transaction,
        [&](TestData &obj) { return obj._children.add_elt_check(child_sptr); },
        [&](TransactionMultiple &trans) {
          trans.add(_soi);
          SubObjInfo &soi = _soi.use_for_mod();
          soi._list.push_back(SharedPtr<ChildClient>(new ChildClient{*child_sptr}));
          soi._id_map[as_data(child_sptr->use_latest()).get_id()] = static_cast<int>(soi._list.size()) - 1;
          return true;
        });
  }
  int remove_child(std::int32_t id) {
    return LlciWrite::write_in_pattern<TestData>(
        _core, _pat_id, _handle, _core._transaction,
        [&](TestData &obj) {
          obj._children.remove_elt_by_pos(obj._children.get_pos_by_id(id));
          return Err_OK;
        },
        [&](TransactionMultiple &trans) {
          trans.add(_soi);
          SubObjInfo &soi = _soi.use_for_mod();
          LlciSubTools<ChildClient>::remove_id(soi._id_map, soi._list, id);
          return true;
        });
  }
  ChildClient &use_child(std::int32_t id) {
    const SubObjInfo &soi = _soi.use_latest();
    return *soi._list[static_cast<std::size_t>(LlciSubTools<ChildClient>::get_pos(soi._id_map, id))];
  }

  CoreState &_core;
  std::int32_t _pat_id;
  ObjectHandle &_handle;
  kiv::conc::BufferizedObj<SubObjInfo> _soi;
};

TEST(LlciWrite, AddingAChildPublishesTheDataAndTheClientListTogether) {
  CoreState core;
  auto parent = TestData::make();
  as_data(parent->use_latest_rw())._children.add_elt(TestData::make());
  ParentClient client(core, 9, *parent);
  auto child = TestData::make();
  const auto child_id = as_data(child->use_latest()).get_id();
  ASSERT_EQ(client.add_child(child), Err_OK);
  EXPECT_EQ(as_data(parent->use_safe())._children.get_nbr_elt(), 2);
  EXPECT_FALSE(client._soi.has_transaction_started());
  EXPECT_EQ(client._soi.use_safe()._list.size(), 2u);
  EXPECT_EQ(&client.use_child(child_id)._handle, child.get());
  EXPECT_EQ(core._transaction.get_nbr_trans(), 0);

  // A refused add changes neither list.
  EXPECT_EQ(client.add_child(child), Err_ID_ALREADY_EXISTS);
  EXPECT_EQ(as_data(parent->use_safe())._children.get_nbr_elt(), 2);
  EXPECT_EQ(client._soi.use_safe()._list.size(), 2u);
  EXPECT_EQ(core._transaction.get_nbr_trans(), 0);
}

TEST(LlciWrite, ChildChangesInsideThePatternTransactionWaitForItsEnd) {
  CoreState core;
  auto parent = TestData::make();
  ParentClient client(core, 9, *parent);
  core._pat_trans = 9;
  auto child_a = TestData::make();
  auto child_b = TestData::make();
  ASSERT_EQ(client.add_child(child_a), Err_OK);
  ASSERT_EQ(client.add_child(child_b), Err_OK);
  ASSERT_EQ(client.remove_child(as_data(child_a->use_latest()).get_id()), Err_OK);
  EXPECT_EQ(as_data(parent->use_safe())._children.get_nbr_elt(), 0);
  EXPECT_EQ(client._soi.use_safe()._list.size(), 0u);
  EXPECT_EQ(client._soi.use_latest()._list.size(), 1u);
  core._transaction.commit_fast_now();
  core._transaction.clean();
  core._pat_trans = -1;
  EXPECT_EQ(as_data(parent->use_safe())._children.get_nbr_elt(), 1);
  EXPECT_EQ(as_data(parent->use_safe())._children.get_id_at(0), as_data(child_b->use_latest()).get_id());
  EXPECT_EQ(client._soi.use_safe()._list.size(), 1u);
  EXPECT_THROW(client.use_child(as_data(child_a->use_latest()).get_id()), std::runtime_error);
}

} // namespace
