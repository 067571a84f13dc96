// The session guard: one open session shared by every guard of a document,
// committed or reverted only by the guard that opened it.

#include "ClientTestKit.h"
#include "TestSchema.h"

#include "kiv/vorl/collab/Scribe.h"
#include "kiv/vorl/collab/TxSessionGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace kiv::vorl;
using kiv::vorl::test::RecordingSlot;
using kiv::vorl::test::TestClient;
using kiv::vorl::test::TestDocument;

TEST(TxSessionGuard, TwoGuardsShareTheOneSessionOfTheirDocument) {
  RecordingSlot slot;
  TestClient client(slot);
  TxSessionGuard first(client);
  TxSessionGuard second(client);

  EXPECT_TRUE(first.can_start());
  EXPECT_FALSE(first.can_join());
  ASSERT_TRUE(first.start());

  EXPECT_FALSE(second.start());
  EXPECT_FALSE(first.can_start());
  EXPECT_FALSE(second.can_start());
  EXPECT_TRUE(first.can_join());
  EXPECT_TRUE(second.can_join());
  EXPECT_TRUE(first.is_started());
  EXPECT_FALSE(second.is_started());
  EXPECT_FALSE(first.start()) << "a guard cannot start twice";

  first.commit();
  EXPECT_FALSE(first.is_started());
  EXPECT_TRUE(first.can_start());
  EXPECT_TRUE(second.can_start());
  EXPECT_FALSE(second.can_join());
  EXPECT_FALSE(client.is_in_transaction_session());
}

TEST(TxSessionGuard, CommitSendsTheSessionAndRevertTakesItBack) {
  RecordingSlot slot;
  TestClient client(slot);
  TxSessionGuard guard(client);

  ASSERT_TRUE(guard.start());
  client.use_root()._count = 4;
  client.notify_post_user_inputs_tasks();
  guard.commit();
  EXPECT_EQ(slot.network_txs().size(), 1u);
  EXPECT_EQ(client.use_root()._count, 4);

  ASSERT_TRUE(guard.start());
  client.use_root()._count = 5;
  client.notify_post_user_inputs_tasks();
  guard.revert();
  client.notify_post_user_inputs_tasks();
  EXPECT_FALSE(guard.is_started());
  EXPECT_EQ(client.use_root()._count, 4);
  EXPECT_EQ(slot.network_txs().size(), 1u);
}

// A guard whose start failed must not close another guard's session halfway.
TEST(TxSessionGuard, CommitOrRevertOfAGuardThatDidNotStartChangesNothing) {
  RecordingSlot slot;
  TestClient client(slot);
  TxSessionGuard owner(client);
  TxSessionGuard other(client);

  ASSERT_TRUE(owner.start());
  client.use_root()._count = 7;
  client.notify_post_user_inputs_tasks();
  ASSERT_FALSE(other.start());
  other.commit();
  other.revert();
  EXPECT_TRUE(client.is_in_transaction_session());
  EXPECT_TRUE(owner.is_started());
  EXPECT_TRUE(slot.network_txs().empty());
  EXPECT_EQ(client.use_root()._count, 7);

  owner.commit();
  EXPECT_EQ(slot.network_txs().size(), 1u);
}

TEST(TxSessionGuard, OnADocumentThatIsNoClientNothingHappens) {
  TestDocument doc;
  TxSessionGuard guard(doc);
  Scribe scribe(doc.use_root());

  EXPECT_FALSE(guard.can_start());
  EXPECT_FALSE(guard.start());
  EXPECT_FALSE(guard.is_started());
  EXPECT_FALSE(guard.can_join());
  guard.prepare_record(scribe);
  guard.commit();
  guard.revert();
  EXPECT_FALSE(guard.is_started());
}

TEST(TxSessionGuard, PrepareRecordAddsTheScribeOnlyOutsideASession) {
  RecordingSlot slot;
  TestClient client(slot);
  TxSessionGuard guard(client);
  Scribe owner_scribe(client.use_root());
  Scribe joiner_scribe(client.use_root()._point);

  guard.prepare_record(owner_scribe);
  ASSERT_TRUE(guard.start());
  guard.prepare_record(joiner_scribe);
  EXPECT_EQ(client.use_scribes(), DocumentClient::ScribePtrSet{&owner_scribe});

  client.use_root()._count = 1;
  client.notify_post_user_inputs_tasks();
  guard.commit();
  EXPECT_TRUE(owner_scribe.has_undo());
  EXPECT_FALSE(joiner_scribe.has_undo());
  EXPECT_TRUE(client.use_scribes().empty());
}

TEST(TxSessionGuard, AutoWieldMarksTheGuardForItsScopeEvenWhenLeftEarly) {
  RecordingSlot slot;
  TestClient client(slot);
  TxSessionGuard guard(client);
  EXPECT_FALSE(guard.is_wielded());
  {
    TxSessionGuard::AutoWield wield(guard);
    EXPECT_TRUE(guard.is_wielded());
  }
  EXPECT_FALSE(guard.is_wielded());
  try {
    TxSessionGuard::AutoWield wield(guard);
    throw std::runtime_error("step failed");
  } catch (const std::runtime_error &) {
  }
  EXPECT_FALSE(guard.is_wielded());
}

} // namespace
