// The session side of the document client: input tasks become local
// transactions, sessions join them into one public transaction, and
// everything leaves through the slot with its routing.

#include "ClientTestKit.h"
#include "TestSchema.h"

#include "kiv/vorl/Err.h"
#include "test_support/LogCapture.h"
#include "kiv/vorl/MachineCode.h"
#include "kiv/vorl/SeedGenerator.h"
#include "kiv/vorl/TransactionsManager.h"
#include "kiv/vorl/TxSessionGuard.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

using namespace kiv::vorl;
using kiv::vorl::test::bytes_of;
using kiv::vorl::test::data_of;
using kiv::vorl::test::FunctionObserver;
using kiv::vorl::test::RecordingSlot;
using kiv::vorl::test::TestClient;
using kiv::vorl::test::TestDocument;
using kiv::vorl::test::TestRoot;
using kiv::vorl::test::user_id_msg;
using Bytes = DataMaster::Bytes;

Bytes int64_set(std::int64_t ref, std::int64_t old_val, std::int64_t new_val) {
  Bytes bytes;
  MachineCode::build_int64_set(bytes, ref, old_val, new_val);
  return bytes;
}

TEST(DocumentClient, TheOwnUserIdMakesTheManagerOnce) {
  RecordingSlot slot;
  DocumentClient client(slot, "me", 0);
  EXPECT_EQ(client.get_transactions_manager(), nullptr);
  EXPECT_EQ(client.get_rev_id(), 0);

  client.incoming_ctl_msg(StdCtlMsg_SET_USER_ID, user_id_msg("someone", 4));
  EXPECT_EQ(client.get_transactions_manager(), nullptr);
  client.incoming_ctl_msg(StdCtlMsg_SET_USER_ID, user_id_msg("me", 2));
  TransactionsManager *const manager_ptr = client.get_transactions_manager();
  ASSERT_NE(manager_ptr, nullptr);
  EXPECT_EQ(manager_ptr->get_user_id(), 2);
  client.incoming_ctl_msg(StdCtlMsg_SET_USER_ID, user_id_msg("me", 9));
  EXPECT_EQ(client.get_transactions_manager(), manager_ptr);
  EXPECT_EQ(client.get_user_id(), 2);
}

TEST(DocumentClient, NoSessionOpensBeforeTheOwnUserIdIsKnown) {
  RecordingSlot slot;
  DocumentClient client(slot, "me", 0);
  TxSessionGuard guard(client);
  kiv::test::LogCapture cap;
  EXPECT_EQ(client.start_session(), Err_VM_INTERNAL_SYSTEM_ERROR);
  EXPECT_TRUE(cap.contains("DocumentClient::start_session(): the user id of me is not known yet"));
  EXPECT_FALSE(client.is_in_transaction_session());
  EXPECT_FALSE(guard.start());
  EXPECT_FALSE(guard.is_started());
  EXPECT_TRUE(slot._txs.empty());
}

TEST(DocumentClient, ASecondStartCollidesAndTheCommitSendsOnePublicTransaction) {
  RecordingSlot slot;
  TestClient client(slot);
  ASSERT_EQ(client.start_session(), 0);
  const std::int64_t tx_id = client.get_tx_desc().get_tx_id();
  EXPECT_EQ(tx_id, SeedGenerator::get(3, 0));
  EXPECT_EQ(client.start_session(), Err_VM_TX_SESSION_COLLISION);
  EXPECT_EQ(client.get_tx_desc().get_tx_id(), tx_id);
  client.use_root()._count = 1;
  client.notify_post_user_inputs_tasks();
  client.commit_session();
  EXPECT_FALSE(client.is_in_transaction_session());
  EXPECT_EQ(client.get_tx_desc().get_tx_id(), 0);
  ASSERT_EQ(slot.network_txs().size(), 1u);
  EXPECT_EQ(slot.network_txs()[0]._desc.get_tx_id(), tx_id);
  EXPECT_TRUE(slot.network_txs()[0]._desc.is_public());
}

TEST(DocumentClient, ASessionThatChangedNothingSendsNothingAndGivesItsIdBack) {
  RecordingSlot slot;
  TestClient client(slot);
  ASSERT_EQ(client.start_session(), 0);
  const std::int64_t tx_id = client.get_tx_desc().get_tx_id();
  client.notify_post_user_inputs_tasks();
  client.commit_session();
  EXPECT_TRUE(slot._txs.empty());
  ASSERT_EQ(client.start_session(), 0);
  EXPECT_EQ(client.get_tx_desc().get_tx_id(), tx_id);
  client.commit_session();
}

TEST(DocumentClient, ThreeInputTasksGoToTheSiblingsAsPiecesAndToTheServerWhole) {
  RecordingSlot slot;
  TestClient client(slot);
  TestRoot &root = client.use_root();
  ASSERT_EQ(client.start_session(), 0);
  const std::int64_t tx_id = client.get_tx_desc().get_tx_id();
  for (int i = 1; i <= 3; ++i) {
    root._count = i;
    client.notify_post_user_inputs_tasks();
  }
  client.commit_session();

  struct Expected {
    std::uint32_t sub_id;
    bool other_slots;
    bool network;
  };
  const Expected expected[] = {
      {1, true, false}, {2, true, false}, {3, true, false},
      {TxDesc::SESSION_SUB_ID, true, false}, {TxDesc::SESSION_SUB_ID, false, true},
  };
  ASSERT_EQ(slot._txs.size(), std::size(expected));
  Bytes whole;
  for (int i = 1; i <= 3; ++i) {
    const Bytes piece = int64_set(root._count.get_ref(), i - 1, i);
    whole.insert(whole.end(), piece.begin(), piece.end());
  }
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const RecordingSlot::Tx &tx = slot._txs[i];
    EXPECT_EQ(tx._desc.get_tx_id(), tx_id);
    EXPECT_EQ(tx._desc.get_sub_id(), expected[i].sub_id);
    EXPECT_FALSE(tx._routing._self_slot_flag);
    EXPECT_EQ(tx._routing._other_slots_flag, expected[i].other_slots);
    EXPECT_EQ(tx._routing._network_flag, expected[i].network);
    if (i < 3) {
      EXPECT_EQ(tx._bytes, int64_set(root._count.get_ref(), static_cast<std::int64_t>(i), static_cast<std::int64_t>(i) + 1));
    } else {
      EXPECT_EQ(tx._bytes, whole);
    }
  }
}

TEST(DocumentClient, RevertingASessionRestoresTheObjectsAndTellsTheSiblings) {
  RecordingSlot slot;
  TestClient client(slot);
  TestRoot &root = client.use_root();
  ASSERT_EQ(client.start_session(), 0);
  const std::int64_t tx_id = client.get_tx_desc().get_tx_id();
  root._count = 5;
  client.notify_post_user_inputs_tasks();
  root._flag = true;
  client.notify_post_user_inputs_tasks();
  slot.clear();
  client.revert_session();
  client.notify_post_user_inputs_tasks();

  EXPECT_EQ(root._count, 0);
  EXPECT_FALSE(root._flag);
  ASSERT_EQ(slot._txs.size(), 1u);
  EXPECT_TRUE(slot._txs[0]._bytes.empty());
  EXPECT_EQ(slot._txs[0]._desc.get_tx_id(), tx_id);
  EXPECT_TRUE(slot._txs[0]._desc.is_public());
  EXPECT_TRUE(slot._txs[0]._routing._other_slots_flag);
  EXPECT_FALSE(slot._txs[0]._routing._network_flag);
  EXPECT_FALSE(client.get_transactions_manager()->has_latent_transactions());
  // The identifier is free again.
  ASSERT_EQ(client.start_session(), 0);
  EXPECT_EQ(client.get_tx_desc().get_tx_id(), tx_id);
  client.commit_session();
}

TEST(DocumentClient, NestedAutoUserInputsNotifyOncePerChange) {
  RecordingSlot slot;
  FunctionObserver observer;
  TestClient client(slot);
  client.bind(observer);
  {
    DocumentClient::AutoUserInputs outer(client);
    EXPECT_TRUE(client.is_in_user_inputs_task());
    {
      DocumentClient::AutoUserInputs inner(client);
      client.use_root()._count = 1;
    }
    EXPECT_EQ(observer._changed_cnt, 1);
    EXPECT_EQ(slot._txs.size(), 1u);
  }
  EXPECT_EQ(observer._changed_cnt, 1) << "nothing changed since the inner end";
  {
    DocumentClient::AutoUserInputs outer(client);
    {
      DocumentClient::AutoUserInputs inner(client);
      client.use_root()._count = 2;
    }
    client.use_root()._count = 3;
  }
  EXPECT_EQ(observer._changed_cnt, 3);
  EXPECT_EQ(slot._txs.size(), 3u);
  EXPECT_FALSE(client.is_in_user_inputs_task());

  TestDocument doc;
  EXPECT_THROW(DocumentClient::AutoUserInputs scope(doc), std::bad_cast);
}

TEST(DocumentClient, AnExternalTransactionBeforeTheDocumentIsReadyIsIgnored) {
  RecordingSlot slot;
  TestClient client(slot);
  const std::int64_t ref = client.use_root()._count.get_ref();
  client.notify_disconnected();
  client.incoming_transaction(data_of(int64_set(ref, 0, 8)), SeedGenerator::get(5, 0), 1);
  EXPECT_EQ(client.use_root()._count, 0);
  EXPECT_EQ(client.get_rev_id(), 0);
  client.incoming_ctl_msg(StdCtlMsg_DOC_OK, DataMaster());
  client.incoming_transaction(data_of(int64_set(ref, 0, 8)), SeedGenerator::get(5, 0), 1);
  EXPECT_EQ(client.use_root()._count, 8);
  EXPECT_EQ(client.get_rev_id(), 1);
}

} // namespace
