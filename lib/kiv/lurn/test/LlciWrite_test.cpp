#include "kiv/lurn/LlciWrite.h"

#include "kiv/conc/trans/BufferizedObj.h"
#include "kiv/lurn/DocObjectInterface.h"
#include "kiv/lurn/HandleAttachableInterface.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/lurn/ObjectHandle.h"
#include "kiv/mem/SharedPtr.h"
#include "kiv/mem/TransactionGuard.h"
#include "kiv/mem/trans/TransactionMultiple.h"
#include "kiv/sys/Mutex.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

using kiv::lurn::Err_EXCEPTION;
using kiv::lurn::Err_OK;
using kiv::lurn::Err_TRANSACTION_ONGOING;
using kiv::lurn::Err_WRONG_PATTERN;
using kiv::lurn::HandleAttachableInterface;
using kiv::lurn::LlciWrite;
using kiv::lurn::ObjectHandle;
using kiv::mem::SharedPtr;
using kiv::mem::TransactionGuard;
using kiv::mem::TransactionMultiple;

// Stands in for the data core: its real mutexes and transaction, the pattern
// transaction state and one derived structure published with each commit.
class CoreStandIn : public kiv::mem::TransactionInterface {
public:
  kiv::sys::Mutex _rt_mutex;
  kiv::sys::Mutex _pi_mutex;
  TransactionMultiple _transaction{_rt_mutex};
  std::int32_t _pat_trans = -1;
  kiv::conc::BufferizedObj<int> _derived;
  int _nbr_publish = 0;
  bool _throw_on_commit = false;

  bool is_pat_trans_started() const { return _pat_trans != -1; }
  std::int32_t get_pat_trans() const { return _pat_trans; }
  void beg_pat_trans(std::int32_t pat_id) { _pat_trans = pat_id; }
  void end_pat_trans(bool commit_flag) {
    if (_transaction.get_nbr_trans() > 0) {
      if (commit_flag) {
        _transaction.commit_fast_now();
      } else {
        while (_transaction.get_nbr_trans() > 0) {
          _transaction.rollback();
        }
      }
    }
    _transaction.clean();
    _pat_trans = -1;
  }

protected:
  bool do_has_transaction_started() const override { return _derived.has_transaction_started(); }
  void do_commit_fast() override {
    ++_nbr_publish;
    if (_throw_on_commit) {
      throw std::runtime_error("commit failed");
    }
    _derived.commit_fast();
  }
  bool do_has_been_committed() const override { return _derived.has_been_committed(); }
  void do_rollback() override { _derived.rollback(); }
  void do_clean() override { _derived.clean(); }
};

enum class Fail { NONE, CLIENT, OWN, CHILD, CORE };

// A data object with an optional child handle, written the way data objects
// write: the data core joins as a participant, the child is written nested.
class NodeData : public virtual HandleAttachableInterface, public virtual kiv::lurn::DocObjectInterface {
public:
  NodeData(ObjectHandle &hnd, CoreStandIn &core)
      : _id(kiv::lurn::IdGen::use_instance().get_id()), _hnd(hnd), _core(core) {}
  NodeData(const NodeData &other) = default;

  int set_val(int val, Fail fail) {
    try {
      _core._transaction.add(_core);
      TransactionGuard<TransactionMultiple> guard(_core._transaction);
      _val = val;
      if (_child_sptr.get() != nullptr) {
        // The child's own write, nested in this one.
        ObjectHandle &child = *_child_sptr;
        _core._transaction.add(child);
        TransactionGuard<TransactionMultiple> child_guard(_core._transaction);
        dynamic_cast<NodeData &>(child.use_for_mod())._val = val;
        if (fail == Fail::CHILD) {
          return -2;
        }
        child_guard.commit_fast();
      }
      if (fail == Fail::OWN) {
        return -2;
      }
      _core._derived.use_for_mod() = val;
      if (fail == Fail::CORE) {
        throw std::runtime_error("core update failed");
      }
      guard.commit_fast();
      return Err_OK;
    } catch (const std::runtime_error &) {
      KIV_LOG_ERR("set_val(): Exception.");
      return Err_EXCEPTION;
    }
  }

  int _val = 0;
  SharedPtr<ObjectHandle> _child_sptr;

protected:
  HandleAttachableInterface *do_clone() const override { return new NodeData(*this); }
  ObjectHandle *do_get_handle() const override { return &_hnd; }
  void do_commit_fast() override {
    if (_child_sptr.get() != nullptr) {
      _child_sptr->commit_fast();
    }
  }
  std::int32_t do_get_id() const override { return _id; }

private:
  const std::int32_t _id;
  ObjectHandle &_hnd;
  CoreStandIn &_core;
};

NodeData &node(ObjectHandle &hnd, bool latest) {
  return dynamic_cast<NodeData &>(latest ? hnd.use_latest_rw() : hnd.use_safe_rw());
}

struct Tree {
  CoreStandIn _core;
  ObjectHandle _parent;
  SharedPtr<ObjectHandle> _child_sptr{new ObjectHandle};
  Tree() {
    _child_sptr->attach(*new NodeData(*_child_sptr, _core));
    auto *parent_ptr = new NodeData(_parent, _core);
    parent_ptr->_child_sptr = _child_sptr;
    _parent.attach(*parent_ptr);
  }
  // Every published value: parent, child, derived structure.
  bool published_is(int val) {
    return node(_parent, false)._val == val && node(*_child_sptr, false)._val == val && _core._derived.use_safe() == val;
  }
  int write(int val, Fail fail) {
    return LlciWrite::write_outside_pattern<NodeData>(_core, _parent, _core._transaction, [&](NodeData &obj) {
      const int ret = obj.set_val(val, fail);
      return fail == Fail::CLIENT ? -2 : ret;
    });
  }
  int write_pat(std::int32_t pat_id, int val, Fail fail) {
    return LlciWrite::write_in_pattern<NodeData>(_core, pat_id, _parent, _core._transaction, [&](NodeData &obj) {
      const int ret = obj.set_val(val, fail);
      return fail == Fail::CLIENT ? -2 : ret;
    });
  }
};

// The real-time lock is free when the calling thread can take it.
bool rt_lock_free(CoreStandIn &core) {
  try {
    core._rt_mutex.lock();
  } catch (const std::runtime_error &) {
    return false;
  }
  core._rt_mutex.unlock();
  return true;
}

struct NestedCase {
  const char *name;
  Fail fail;
  int expected;
};

const NestedCase NESTED_CASES[] = {
    {"success", Fail::NONE, Err_OK},   {"client level fails", Fail::CLIENT, -2},
    {"own write fails", Fail::OWN, -2}, {"child write fails", Fail::CHILD, -2},
    {"core update throws", Fail::CORE, Err_EXCEPTION},
};

TEST(LlciWrite, NestedWritesPublishAllOrNothingOutsidePatterns) {
  for (const auto &c : NESTED_CASES) {
    SCOPED_TRACE(c.name);
    kiv::test::LogCapture log;
    Tree tree;
    EXPECT_EQ(tree.write(7, c.fail), c.expected);
    const bool ok = c.expected == Err_OK;
    EXPECT_TRUE(tree.published_is(ok ? 7 : 0));
    EXPECT_EQ(tree._core._nbr_publish, ok ? 1 : 0);
    EXPECT_EQ(tree._core._transaction.get_nbr_trans(), 0);
    EXPECT_FALSE(tree._parent.has_transaction_started());
    EXPECT_FALSE(tree._child_sptr->has_transaction_started());
    EXPECT_EQ(log.contains("set_val(): Exception."), c.fail == Fail::CORE);
    EXPECT_TRUE(rt_lock_free(tree._core));
  }
}

TEST(LlciWrite, NestedWritesInsideAPatternTransactionWaitForItsEnd) {
  for (const bool commit_flag : {true, false}) {
    for (const auto &c : NESTED_CASES) {
      SCOPED_TRACE(std::string(c.name) + (commit_flag ? ", ended with commit" : ", ended without"));
      kiv::test::LogCapture log;
      Tree tree;
      tree._core.beg_pat_trans(42);
      EXPECT_EQ(tree.write_pat(42, 7, c.fail), c.expected);
      EXPECT_TRUE(tree.published_is(0));
      EXPECT_EQ(tree._core._nbr_publish, 0);
      if (c.expected == Err_OK) {
        EXPECT_EQ(tree.write_pat(42, 8, Fail::NONE), Err_OK);
        EXPECT_TRUE(tree.published_is(0));
      }
      tree._core.end_pat_trans(commit_flag && c.expected == Err_OK);
      EXPECT_TRUE(tree.published_is(commit_flag && c.expected == Err_OK ? 8 : 0));
      EXPECT_EQ(tree._core._nbr_publish, commit_flag && c.expected == Err_OK ? 1 : 0);
      EXPECT_EQ(tree._core._transaction.get_nbr_trans(), 0);
      EXPECT_FALSE(tree._parent.has_transaction_started());
      EXPECT_FALSE(tree._child_sptr->has_transaction_started());
      EXPECT_TRUE(rt_lock_free(tree._core));
    }
  }
}

TEST(LlciWrite, ACommitThatThrowsReleasesTheRealTimeLock) {
  kiv::test::LogCapture log;
  Tree tree;
  tree._core._throw_on_commit = true;
  EXPECT_THROW(tree.write(7, Fail::NONE), std::runtime_error);
  EXPECT_EQ(tree._core._nbr_publish, 1);
  EXPECT_EQ(tree._core._derived.use_safe(), 0);
  EXPECT_TRUE(rt_lock_free(tree._core));
}

TEST(LlciWrite, OutsidePatternsRefusedDuringAnyPatternTransaction) {
  Tree tree;
  tree._core.beg_pat_trans(42);
  EXPECT_EQ(tree.write(7, Fail::NONE), Err_TRANSACTION_ONGOING);
  EXPECT_EQ(tree._core._transaction.get_nbr_trans(), 0);
  EXPECT_FALSE(tree._parent.has_transaction_started());
  tree._core.end_pat_trans(true);
  EXPECT_TRUE(tree.published_is(0));
}

TEST(LlciWrite, InsideAnotherPatternsTransactionRefusedAndLoggedOnce) {
  kiv::test::LogCapture log;
  Tree tree;
  tree._core.beg_pat_trans(43);
  EXPECT_EQ(tree.write_pat(42, 7, Fail::NONE), Err_WRONG_PATTERN);
  int nbr = 0;
  for (const auto &line : log.lines()) {
    nbr += line.text.find("check_transaction(): Transaction started on another pattern.") != std::string::npos;
  }
  EXPECT_EQ(nbr, 1);
  EXPECT_EQ(tree._core._transaction.get_nbr_trans(), 0);
  EXPECT_FALSE(tree._parent.has_transaction_started());
  tree._core.end_pat_trans(false);
}

TEST(LlciWrite, InsideAPatternWithoutItsTransactionCommitsAtOnce) {
  Tree tree;
  EXPECT_EQ(tree.write_pat(42, 5, Fail::NONE), Err_OK);
  EXPECT_TRUE(tree.published_is(5));
  EXPECT_EQ(tree._core._nbr_publish, 1);
}

TEST(LlciWrite, ManyWritesOnOneObjectInAPatternMakeOneWorkingVersion) {
  Tree tree;
  tree._core.beg_pat_trans(42);
  ASSERT_EQ(tree.write_pat(42, 1, Fail::NONE), Err_OK);
  const auto *working = &tree._parent.use_latest();
  ASSERT_EQ(tree.write_pat(42, 2, Fail::NONE), Err_OK);
  ASSERT_EQ(tree.write_pat(42, 3, Fail::NONE), Err_OK);
  EXPECT_EQ(&tree._parent.use_latest(), working);
  EXPECT_TRUE(tree.published_is(0));
  tree._core.end_pat_trans(true);
  EXPECT_TRUE(tree.published_is(3));
}

} // namespace
