#include "kiv/vorl/tx/TransactionsManager.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/FindMask.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/object/SeedGenerator.h"
#include "kiv/vorl/tx/TxIdGenerator.h"
#include "kiv/vorl/tx/VirtualMachine.h"
#include "TestSchema.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kiv::vorl {
namespace {

using test::TestDocument;
using test::TestElem;
using test::TestRoot;
using Bytes = std::vector<std::uint8_t>;
using Bundle = TransactionsManager::TransactionBundle;

DataMaster data_of(const Bytes &bytes) {
  auto aptr = std::make_unique<Bytes>(bytes);
  DataMaster data;
  data.assign(aptr);
  return data;
}

Bytes bytes_of(const DataMaster &data) {
  return data.empty() ? Bytes() : Bytes(data.data(), data.data() + data.size());
}

// A client replica of user 3 with its manager. The replica starts at the
// "server state": every member at its default.
class TransactionsManagerTest : public ::testing::Test {
protected:
  TransactionsManagerTest()
      : _vm(_doc, _doc.use_object_manager(), VirtualMachine::Master::no), _mgr(_doc, _vm, 3, 1), _gen(3, 1) {}

  TestRoot &root() { return _doc.use_root(); }

  // The member edits as the local user makes them: applied at once and
  // recorded; the recorded bytes.
  DataMaster record(const std::function<void(TestRoot &)> &edit) {
    edit(root());
    return data_of(_doc.commit());
  }

  // A whole local transaction, applied and listed as latent; its id.
  std::int64_t push_local(const std::function<void(TestRoot &)> &edit) {
    TxDesc desc;
    desc.begin_public(_gen.get());
    _mgr.push_session(desc, record(edit));
    return desc.get_tx_id();
  }

  // A piece of session desc, applied and listed.
  DataMaster push_piece(TxDesc &desc, const std::function<void(TestRoot &)> &edit) {
    desc.increment_local();
    DataMaster data = record(edit);
    _mgr.push(desc, data);
    return data;
  }

  // Another user's change of the root's count or gain, as its bytes.
  DataMaster count_set(std::int64_t old_val, std::int64_t new_val) {
    Bytes buf;
    MachineCode::build_int64_set(buf, root()._count.get_ref(), old_val, new_val);
    return data_of(buf);
  }
  DataMaster gain_set(double old_val, double new_val) {
    Bytes buf;
    MachineCode::build_float64_set(buf, root()._gain.get_ref(), old_val, new_val);
    return data_of(buf);
  }

  std::vector<bool> applied_flags() const {
    std::vector<bool> flags;
    for (const Bundle &b : _mgr.get_transaction_list()) {
      flags.push_back(b.is_executed());
    }
    return flags;
  }

  std::vector<std::int64_t> ids() const {
    std::vector<std::int64_t> out;
    for (const Bundle &b : _mgr.get_transaction_list()) {
      out.push_back(b.get_tx_desc().get_tx_id());
    }
    return out;
  }

  TestDocument _doc;
  VirtualMachine _vm;
  TransactionsManager _mgr;
  TxIdGenerator _gen;
  // An id of another user for incoming transactions.
  const std::int64_t _other_id = SeedGenerator::get(4, 0) + 100;
};

TEST_F(TransactionsManagerTest, StartsEmptyAtRevisionZero) {
  EXPECT_FALSE(_mgr.has_latent_transactions());
  EXPECT_EQ(_mgr.get_rev_id(), 0);
  EXPECT_EQ(_mgr.get_user_id(), 3);
  EXPECT_EQ(_mgr.get_thread_id(), 1);
  _mgr.set_rev_id(12);
  EXPECT_EQ(_mgr.get_rev_id(), 12);
}

TEST_F(TransactionsManagerTest, PushedTransactionsAreListedAppliedWithoutExecution) {
  TxDesc piece;
  piece.begin_public(_gen.get());
  push_piece(piece, [](TestRoot &r) { r._count = 1; });
  const std::int64_t whole = push_local([](TestRoot &r) { r._gain = 0.5; });

  ASSERT_EQ(ids(), (std::vector<std::int64_t>{piece.get_tx_id(), whole}));
  EXPECT_EQ(applied_flags(), (std::vector<bool>{true, true}));
  const Bundle &first = _mgr.get_transaction_list().front();
  EXPECT_FALSE(first.get_tx_desc().is_public());
  EXPECT_EQ(first.get_tx_desc().get_sub_id(), 1u);
  EXPECT_TRUE(_mgr.get_transaction_list().back().get_tx_desc().is_public());
  // Nothing was compiled, so nothing ran.
  EXPECT_EQ(first.get_machine_code(), nullptr);
  EXPECT_EQ(_mgr.get_transaction_list().back().get_machine_code(), nullptr);
  EXPECT_EQ(root()._count, 1);
  EXPECT_EQ(static_cast<double>(root()._gain), 0.5);
}

TEST_F(TransactionsManagerTest, PushSessionMakesTheCallersDescriptorPublic) {
  TxDesc desc;
  desc.begin_public(_gen.get());
  desc.increment_local();
  _mgr.push_session(desc, record([](TestRoot &r) { r._count = 4; }));
  EXPECT_TRUE(desc.is_public());
  EXPECT_TRUE(_mgr.get_transaction_list().front().get_tx_desc().is_public());
}

// Latent A (count 0 → 1) and B (gain 0 → 0.5) on the server state; then
// another user's transaction X arrives.
TEST_F(TransactionsManagerTest, IncomingTransactionGoesBeforeTheLatentOnesThatStillApply) {
  struct Case {
    const char *name;
    bool on_gain; // X changes the gain (else it sets the flag)
    double x_old; // X's expected gain
    double x_new;
    double gain; // the gain afterwards
    bool b_applied;
  };
  const Case cases[] = {
      // X changes what B expected: B no longer applies and stays listed.
      {"collides with B", true, 0.0, 0.25, 0.25, false},
      // X expects a gain the server never had: it is dropped.
      {"fails itself", true, 0.125, 0.25, 0.5, true},
      // X leaves B's member alone: both apply on top of it.
      {"independent", false, 0.0, 0.0, 0.5, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TestDocument doc;
    VirtualMachine vm(doc, doc.use_object_manager(), VirtualMachine::Master::no);
    TransactionsManager mgr(doc, vm, 3, 1);
    TestRoot &r = doc.use_root();
    TxDesc a;
    a.begin_public(SeedGenerator::get(3, 1));
    r._count = 1;
    mgr.push_session(a, data_of(doc.commit()));
    TxDesc b;
    b.begin_public(SeedGenerator::get(3, 1) + 1);
    r._gain = 0.5;
    mgr.push_session(b, data_of(doc.commit()));

    Bytes x;
    if (c.on_gain) {
      MachineCode::build_float64_set(x, r._gain.get_ref(), c.x_old, c.x_new);
    } else {
      MachineCode::build_bool_set(x, r._flag.get_ref(), false, true);
    }
    mgr.execute_external(_other_id, data_of(x), 41);

    EXPECT_EQ(mgr.get_rev_id(), 41);
    EXPECT_EQ(r._count, 1);
    EXPECT_EQ(static_cast<double>(r._gain), c.gain);
    EXPECT_EQ(static_cast<bool>(r._flag), !c.on_gain);
    ASSERT_EQ(mgr.get_transaction_list().size(), 2u);
    EXPECT_TRUE(mgr.get_transaction_list().front().is_executed());
    EXPECT_EQ(mgr.get_transaction_list().back().is_executed(), c.b_applied);
    EXPECT_EQ(mgr.get_state(), TransactionsManager::State_HEAD);
  }
}

TEST_F(TransactionsManagerTest, IncomingUndoRunsInReverse) {
  // The other user undoes a change 0 → 3 that the server had applied.
  root()._count.set(3);
  _mgr.execute_external(-_other_id, count_set(0, 3), 2);
  EXPECT_EQ(root()._count, 0);
}

TEST_F(TransactionsManagerTest, ALatentTransactionThatNoLongerAppliesComesBackWhenTheConflictGoes) {
  const std::int64_t a = push_local([](TestRoot &r) { r._count = 1; });
  _mgr.execute_external(_other_id, count_set(0, 5), 1);
  EXPECT_EQ(root()._count, 5);
  EXPECT_EQ(applied_flags(), (std::vector<bool>{false}));
  // Rolling back skips A (not applied); the next reordering tries it again.
  _mgr.execute_external(-_other_id, count_set(0, 5), 2);
  EXPECT_EQ(root()._count, 1);
  EXPECT_EQ(applied_flags(), (std::vector<bool>{true}));
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{a}));
}

TEST_F(TransactionsManagerTest, AcknowledgementOfTheFrontOnlyRemovesIt) {
  const std::int64_t a = push_local([](TestRoot &r) { r._count = 1; });
  const std::int64_t b = push_local([](TestRoot &r) { r._gain = 0.5; });
  // Were anything executed, B would now collide with this value.
  root()._gain.set(0.75);
  _mgr.acknowledge(a, 7);
  EXPECT_EQ(_mgr.get_rev_id(), 7);
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{b}));
  EXPECT_EQ(applied_flags(), (std::vector<bool>{true}));
  EXPECT_EQ(_mgr.get_transaction_list().front().get_machine_code(), nullptr);
  EXPECT_EQ(static_cast<double>(root()._gain), 0.75);
  EXPECT_EQ(root()._count, 1);
}

TEST_F(TransactionsManagerTest, AcknowledgementOutOfOrderPutsTheAcceptedOneFirst) {
  const std::int64_t a = push_local([](TestRoot &r) { r._count = 1; });
  const std::int64_t b = push_local([](TestRoot &r) { r._gain = 0.5; });
  _mgr.acknowledge(b, 9);
  EXPECT_EQ(_mgr.get_rev_id(), 9);
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{a}));
  EXPECT_EQ(applied_flags(), (std::vector<bool>{true}));
  EXPECT_EQ(root()._count, 1);
  EXPECT_EQ(static_cast<double>(root()._gain), 0.5);
  // A went through a rollback and a re-execution.
  EXPECT_NE(_mgr.get_transaction_list().front().get_machine_code(), nullptr);
}

TEST_F(TransactionsManagerTest, AcknowledgementOfAnUnknownIdKeepsTheList) {
  const std::int64_t a = push_local([](TestRoot &r) { r._count = 1; });
  _mgr.acknowledge(_other_id, 4);
  EXPECT_EQ(_mgr.get_rev_id(), 4);
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{a}));
  EXPECT_EQ(applied_flags(), (std::vector<bool>{true}));
  EXPECT_EQ(root()._count, 1);
}

TEST_F(TransactionsManagerTest, AnswersOnAnEmptyListChangeOnlyTheRevision) {
  _mgr.acknowledge(_other_id, 5);
  EXPECT_EQ(_mgr.get_rev_id(), 5);
  _mgr.deny(_other_id);
  EXPECT_EQ(_mgr.get_rev_id(), 5);
  EXPECT_FALSE(_mgr.has_latent_transactions());
  EXPECT_FALSE(root()._count.has_conflict());
}

TEST_F(TransactionsManagerTest, DenialUndoesTheTransactionAndMarksWhatItTouched) {
  const std::int64_t a = push_local([](TestRoot &r) {
    r._count = 1;
    r._flag = true;
  });
  const std::int64_t b = push_local([](TestRoot &r) { r._gain = 0.5; });
  _mgr.deny(a);
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{b}));
  EXPECT_EQ(applied_flags(), (std::vector<bool>{true}));
  EXPECT_EQ(root()._count, 0);
  EXPECT_FALSE(static_cast<bool>(root()._flag));
  EXPECT_EQ(static_cast<double>(root()._gain), 0.5);
  EXPECT_TRUE(root()._count.has_conflict());
  EXPECT_TRUE(root()._flag.has_conflict());
  EXPECT_FALSE(root()._gain.has_conflict());
}

TEST_F(TransactionsManagerTest, DenialOfAnInsertTakesTheElementAwayAndMarksTheContainer) {
  std::int64_t elem_ref = 0;
  const std::int64_t a = push_local([&elem_ref](TestRoot &r) {
    Args args;
    args.push(1.0).push(std::int64_t{0});
    auto elem = r._elem_coll.insert(args);
    elem->_value = 5;
    elem_ref = elem->get_ref();
  });
  const std::int64_t b = push_local([](TestRoot &r) { r._gain = 0.5; });
  ASSERT_EQ(root()._elem_coll.size(FindMask_CUR), 1u);

  _mgr.deny(a);
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{b}));
  EXPECT_EQ(root()._elem_coll.size(FindMask_CUR), 0u);
  EXPECT_TRUE(root()._elem_coll.has_conflict());
  EXPECT_EQ(static_cast<double>(root()._gain), 0.5);
  EXPECT_NE(elem_ref, 0);
}

TEST_F(TransactionsManagerTest, DenialOfAnUnknownIdChangesNothing) {
  const std::int64_t a = push_local([](TestRoot &r) { r._count = 1; });
  _mgr.deny(_other_id);
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{a}));
  EXPECT_EQ(applied_flags(), (std::vector<bool>{true}));
  EXPECT_EQ(root()._count, 1);
  EXPECT_FALSE(root()._count.has_conflict());
}

TEST_F(TransactionsManagerTest, ConcatOfInterleavedPiecesMergesThemAndReplaysTheOthersAfter) {
  TxDesc session;
  session.begin_public(_gen.get());
  const DataMaster i1 = push_piece(session, [](TestRoot &r) { r._count = 1; });
  const std::int64_t j = push_local([](TestRoot &r) { r._gain = 0.5; });
  const DataMaster i2 = push_piece(session, [](TestRoot &r) { r._count = 2; });

  const DataMaster merged = _mgr.concat(session);

  Bytes expected = bytes_of(i1);
  const Bytes tail = bytes_of(i2);
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(bytes_of(merged), expected);
  EXPECT_TRUE(merged.is_locked());
  EXPECT_TRUE(session.is_public());
  ASSERT_EQ(ids(), (std::vector<std::int64_t>{session.get_tx_id(), j}));
  EXPECT_TRUE(_mgr.get_transaction_list().front().get_tx_desc().is_public());
  EXPECT_EQ(applied_flags(), (std::vector<bool>{true, true}));
  // J was rolled back and executed again after the merged transaction.
  EXPECT_NE(_mgr.get_transaction_list().back().get_machine_code(), nullptr);
  EXPECT_EQ(root()._count, 2);
  EXPECT_EQ(static_cast<double>(root()._gain), 0.5);
}

TEST_F(TransactionsManagerTest, ConcatOfAdjacentPiecesExecutesNothing) {
  TxDesc session;
  session.begin_public(_gen.get());
  const DataMaster i1 = push_piece(session, [](TestRoot &r) { r._count = 1; });
  const DataMaster i2 = push_piece(session, [](TestRoot &r) { r._count = 2; });
  const std::int64_t j = push_local([](TestRoot &r) { r._gain = 0.5; });

  const DataMaster merged = _mgr.concat(session);
  EXPECT_EQ(merged.size(), i1.size() + i2.size());
  ASSERT_EQ(ids(), (std::vector<std::int64_t>{session.get_tx_id(), j}));
  EXPECT_EQ(applied_flags(), (std::vector<bool>{true, true}));
  // The merged transaction is compiled; J never ran.
  EXPECT_NE(_mgr.get_transaction_list().front().get_machine_code(), nullptr);
  EXPECT_EQ(_mgr.get_transaction_list().back().get_machine_code(), nullptr);
  EXPECT_EQ(bytes_of(_mgr.get_transaction_list().front().get_tx_data()), bytes_of(merged));
}

TEST_F(TransactionsManagerTest, ConcatLeavesOutPiecesThatAreNotApplied) {
  TxDesc session;
  session.begin_public(_gen.get());
  const DataMaster i1 = push_piece(session, [](TestRoot &r) { r._count = 1; });
  // A piece from a sibling replica that collides here.
  session.increment_local();
  _mgr.push_execute_local(session, count_set(7, 8));
  ASSERT_EQ(applied_flags(), (std::vector<bool>{true, false}));

  const DataMaster merged = _mgr.concat(session);
  EXPECT_EQ(bytes_of(merged), bytes_of(i1));
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{session.get_tx_id()}));
}

TEST_F(TransactionsManagerTest, ConcatWithoutAnyAppliedPieceGivesEmptyDataAndDropsThePieces) {
  TxDesc session;
  session.begin_public(_gen.get());
  session.increment_local();
  _mgr.push_execute_local(session, count_set(7, 8));
  const DataMaster merged = _mgr.concat(session);
  EXPECT_TRUE(merged.empty());
  EXPECT_FALSE(_mgr.has_latent_transactions());
}

TEST_F(TransactionsManagerTest, ConcatOfAnUnknownSessionGivesLockedEmptyData) {
  const std::int64_t a = push_local([](TestRoot &r) { r._count = 1; });
  TxDesc unknown;
  unknown.begin_public(_other_id);
  const DataMaster merged = _mgr.concat(unknown);
  EXPECT_TRUE(merged.empty());
  EXPECT_TRUE(merged.is_locked());
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{a}));
}

TEST_F(TransactionsManagerTest, RevertRemovesTheSessionsPiecesAndTheirEffect) {
  TxDesc session;
  session.begin_public(_gen.get());
  push_piece(session, [](TestRoot &r) { r._count = 1; });
  const std::int64_t j = push_local([](TestRoot &r) { r._gain = 0.5; });
  push_piece(session, [](TestRoot &r) { r._count = 2; });

  _mgr.revert(session);
  EXPECT_TRUE(session.is_public());
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{j}));
  EXPECT_EQ(applied_flags(), (std::vector<bool>{true}));
  EXPECT_EQ(root()._count, 0);
  EXPECT_EQ(static_cast<double>(root()._gain), 0.5);

  // An unknown session: rolled back and executed again unchanged.
  TxDesc unknown;
  unknown.begin_public(_other_id);
  _mgr.revert(unknown);
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{j}));
  EXPECT_EQ(applied_flags(), (std::vector<bool>{true}));
  EXPECT_EQ(static_cast<double>(root()._gain), 0.5);
}

TEST_F(TransactionsManagerTest, PiecesOfASiblingReplicaAreExecutedWhenPushed) {
  struct Case {
    const char *name;
    std::int64_t old_val;
    bool applied;
    std::int64_t count;
  };
  const Case cases[] = {
      {"applies", 0, true, 5},
      {"collides", 3, false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TestDocument doc;
    VirtualMachine vm(doc, doc.use_object_manager(), VirtualMachine::Master::no);
    TransactionsManager mgr(doc, vm, 3, 1);
    Bytes buf;
    MachineCode::build_int64_set(buf, doc.use_root()._count.get_ref(), c.old_val, 5);
    TxDesc desc;
    desc.begin_public(SeedGenerator::get(3, 2));
    desc.increment_local();
    mgr.push_execute_local(desc, data_of(buf));
    ASSERT_EQ(mgr.get_transaction_list().size(), 1u);
    EXPECT_EQ(mgr.get_transaction_list().front().is_executed(), c.applied);
    EXPECT_NE(mgr.get_transaction_list().front().get_machine_code(), nullptr);
    EXPECT_EQ(doc.use_root()._count, c.count);
  }
}

TEST_F(TransactionsManagerTest, BytesThatDoNotCompileAreListedButNeverApplied) {
  const Bytes garbage{0xF1, 0x00, 0x01};
  TxDesc desc;
  desc.begin_public(SeedGenerator::get(3, 2));
  _mgr.push_execute_local(desc, data_of(garbage));
  EXPECT_EQ(applied_flags(), (std::vector<bool>{false}));

  // Pushed as applied, the next re-execution finds out.
  TxDesc whole;
  whole.begin_public(_gen.get());
  _mgr.push_session(whole, data_of(garbage));
  _mgr.execute_external(_other_id, count_set(0, 1), 1);
  EXPECT_EQ(applied_flags(), (std::vector<bool>{false, false}));
  EXPECT_EQ(root()._count, 1);
}

TEST_F(TransactionsManagerTest, CommittedFormReplacesTheSiblingsPieces) {
  const std::int64_t sibling_id = SeedGenerator::get(3, 2);
  TxDesc piece;
  piece.begin_public(sibling_id);
  piece.increment_local();
  _mgr.push_execute_local(piece, count_set(0, 1));
  const std::int64_t own = push_local([](TestRoot &r) { r._gain = 0.5; });
  piece.increment_local();
  _mgr.push_execute_local(piece, count_set(1, 2));
  ASSERT_EQ(applied_flags(), (std::vector<bool>{true, true, true}));

  Bytes whole = bytes_of(count_set(0, 1));
  const Bytes second = bytes_of(count_set(1, 2));
  whole.insert(whole.end(), second.begin(), second.end());
  TxDesc pub;
  pub.begin_public(sibling_id);
  pub.promote_public();
  _mgr.replace_execute_local(pub, data_of(whole));

  ASSERT_EQ(ids(), (std::vector<std::int64_t>{sibling_id, own}));
  EXPECT_TRUE(_mgr.get_transaction_list().front().get_tx_desc().is_public());
  EXPECT_EQ(applied_flags(), (std::vector<bool>{true, true}));
  EXPECT_EQ(root()._count, 2);
  EXPECT_EQ(static_cast<double>(root()._gain), 0.5);
}

TEST_F(TransactionsManagerTest, EmptyCommittedFormRemovesTheSiblingsPiecesAndTheirEffect) {
  const std::int64_t sibling_id = SeedGenerator::get(3, 2);
  TxDesc piece;
  piece.begin_public(sibling_id);
  piece.increment_local();
  _mgr.push_execute_local(piece, count_set(0, 1));
  const std::int64_t own = push_local([](TestRoot &r) { r._gain = 0.5; });

  TxDesc pub;
  pub.begin_public(sibling_id);
  pub.promote_public();
  _mgr.replace_execute_local(pub, DataMaster());
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{own}));
  EXPECT_EQ(root()._count, 0);
  EXPECT_EQ(static_cast<double>(root()._gain), 0.5);
}

TEST_F(TransactionsManagerTest, RollbackUndoesNewestFirstAndReexecutionRestores) {
  push_local([](TestRoot &r) { r._count = 1; });
  push_local([](TestRoot &r) { r._count = 2; });
  {
    VirtualMachine::Run run(_vm);
    _mgr.rollback();
    EXPECT_EQ(_mgr.get_state(), TransactionsManager::State_ROLLBACKED);
    EXPECT_EQ(root()._count, 0);
    // Flags are left alone by the rollback.
    EXPECT_EQ(applied_flags(), (std::vector<bool>{true, true}));
    _mgr.reexecute();
  }
  EXPECT_EQ(_mgr.get_state(), TransactionsManager::State_HEAD);
  EXPECT_EQ(root()._count, 2);
  EXPECT_EQ(applied_flags(), (std::vector<bool>{true, true}));
}

TEST_F(TransactionsManagerTest, EveryOperationLeavesTheMachineStopped) {
  const std::function<void()> steps[] = {
      [&] { push_local([](TestRoot &r) { r._count = 1; }); },
      [&] {
        TxDesc desc;
        desc.begin_public(SeedGenerator::get(3, 2));
        desc.increment_local();
        _mgr.push_execute_local(desc, count_set(1, 2));
      },
      [&] { _mgr.execute_external(_other_id, gain_set(0.0, 0.5), 1); },
      [&] {
        TxDesc session;
        session.begin_public(_gen.get());
        push_piece(session, [](TestRoot &r) { r._count = 3; });
        push_local([](TestRoot &r) { r._gain = 0.75; });
        push_piece(session, [](TestRoot &r) { r._count = 4; });
        // Interleaved pieces: the others are rolled back and replayed.
        _mgr.concat(session);
      },
      // Out of order: the others are rolled back and replayed.
      [&] { _mgr.acknowledge(_mgr.get_transaction_list().back().get_tx_desc().get_tx_id(), 2); },
      [&] { _mgr.deny(_mgr.get_transaction_list().back().get_tx_desc().get_tx_id()); },
      [&] {
        push_local([](TestRoot &r) { r._count = 6; });
        _mgr.replace_execute_local(_mgr.get_transaction_list().back().get_tx_desc(), DataMaster());
      },
      [&] {
        TxDesc desc = _mgr.get_transaction_list().front().get_tx_desc();
        _mgr.revert(desc);
      },
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    // The answers from step 4 on are for listed transactions.
    ASSERT_TRUE(i < 4 || _mgr.get_transaction_list().size() >= 2);
    steps[i]();
    EXPECT_FALSE(_vm.is_running());
  }
}

TEST_F(TransactionsManagerTest, ClearForgetsTheListWithoutTouchingTheReplica) {
  push_local([](TestRoot &r) { r._count = 1; });
  _mgr.clear();
  EXPECT_FALSE(_mgr.has_latent_transactions());
  EXPECT_EQ(root()._count, 1);
  _mgr.resend_latent_transactions();
  EXPECT_FALSE(_mgr.has_latent_transactions());
}

TEST_F(TransactionsManagerTest, TraceListsTheBundlesThenTheirCode) {
  TxDesc piece;
  piece.begin_public(SeedGenerator::get(3, 1));
  push_piece(piece, [](TestRoot &r) { r._count = 1; });
  TxDesc whole;
  whole.begin_public(SeedGenerator::get(3, 1) + 1);
  _mgr.push_session(whole, record([](TestRoot &r) { r._gain = 0.5; }));
  _mgr.execute_external(_other_id, gain_set(0.0, 0.25), 1);

  kiv::test::LogCapture cap;
  _mgr.trace();
  EXPECT_TRUE(cap.contains("*** TransactionsManager : Stack ***"));
  EXPECT_TRUE(cap.contains("0019000000000001:00000001 X"));
  EXPECT_TRUE(cap.contains("0019000000000002:  PUBLIC  "));
  EXPECT_TRUE(cap.contains("*** TransactionsManager : Transactions ***"));
  EXPECT_TRUE(cap.contains("*** 0019000000000001"));
  EXPECT_FALSE(cap.contains("  compiling..."));

  // A bundle that never ran is compiled for the dump.
  push_local([](TestRoot &r) { r._flag = true; });
  kiv::test::LogCapture cap2;
  _mgr.trace();
  EXPECT_TRUE(cap2.contains("  compiling..."));
  EXPECT_TRUE(cap2.contains("  compiled"));
  EXPECT_NE(_mgr.get_transaction_list().back().get_machine_code(), nullptr);
}

} // namespace
} // namespace kiv::vorl
