// Two users' replicas of one document, the test carrying what each sends as
// the server would: committed sessions, an edit the server refuses, and an
// undo corrected against the other user's change.

#include "ClientTestKit.h"
#include "TestSchema.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/collab/Scribe.h"
#include "kiv/vorl/tx/TransactionsManager.h"
#include "kiv/vorl/collab/TxSessionGuard.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using namespace kiv::vorl;
using kiv::vorl::test::data_of;
using kiv::vorl::test::FunctionObserver;
using kiv::vorl::test::RecordingSlot;
using kiv::vorl::test::TestClient;
using kiv::vorl::test::TestElem;
using kiv::vorl::test::TestRoot;

// What both replicas must agree on.
std::string dump(TestRoot &root) {
  std::ostringstream out;
  out << "count " << static_cast<std::int64_t>(root._count) << " flag " << static_cast<bool>(root._flag) << " gain "
      << static_cast<double>(root._gain) << " elems";
  for (const TestElem &elem : root._elem_coll) {
    out << " " << elem.get_ref() << ":" << static_cast<std::int64_t>(elem._value);
  }
  return out.str();
}

struct Replica {
  explicit Replica(int user_id) : _client(_slot, user_id, 0, "user" + std::to_string(user_id)) {
    _client.bind(_observer);
  }

  void session(const std::function<void(TestRoot &)> &change, Scribe *scribe_ptr = nullptr) {
    TxSessionGuard guard(_client);
    if (scribe_ptr != nullptr) {
      guard.prepare_record(*scribe_ptr);
    }
    ASSERT_TRUE(guard.start());
    change(_client.use_root());
    _client.notify_post_user_inputs_tasks();
    guard.commit();
    _client.notify_post_user_inputs_tasks();
  }

  std::vector<RecordingSlot::Tx> take_network_txs() {
    std::vector<RecordingSlot::Tx> txs = _slot.network_txs();
    _slot.clear();
    return txs;
  }

  // Declared before the client, whose release at the end still tells it.
  RecordingSlot _slot;
  FunctionObserver _observer;
  TestClient _client;
};

// The server accepts tx from its author and passes it to the other replica.
void serve(Replica &author, Replica &other, const RecordingSlot::Tx &tx, std::int64_t rev_id) {
  other._client.incoming_transaction(data_of(tx._bytes), tx._desc.get_tx_id(), rev_id);
  author._client.transaction_approved(tx._desc.get_tx_id(), rev_id);
}

TEST(TwoReplicas, ACommittedSessionRunsOnTheOtherReplica) {
  Replica a(1);
  Replica b(2);
  a.session([](TestRoot &root) {
    root._count = 5;
    root._gain = 0.5;
    Args args;
    args.push(1.0).push(std::int64_t{7});
    root._elem_coll.insert(args);
  });
  const auto txs = a.take_network_txs();
  ASSERT_EQ(txs.size(), 1u);
  serve(a, b, txs[0], 1);

  EXPECT_EQ(dump(a._client.use_root()), dump(b._client.use_root()));
  EXPECT_EQ(b._client.use_root()._elem_coll.size(), 1u);
  EXPECT_FALSE(a._client.get_transactions_manager()->has_latent_transactions());
  EXPECT_EQ(a._client.get_rev_id(), 1);
  EXPECT_EQ(b._client.get_rev_id(), 1);
}

TEST(TwoReplicas, TheLaterOfTwoChangesToOneMemberIsDeniedAndMarked) {
  Replica a(1);
  Replica b(2);
  a.session([](TestRoot &root) { root._count = 1; });
  b.session([](TestRoot &root) { root._count = 2; });
  const auto a_txs = a.take_network_txs();
  const auto b_txs = b.take_network_txs();
  ASSERT_EQ(a_txs.size(), 1u);
  ASSERT_EQ(b_txs.size(), 1u);

  // The server orders A first: B's latent change no longer applies.
  serve(a, b, a_txs[0], 1);
  EXPECT_EQ(b._client.use_root()._count, 1);
  const auto &list = b._client.get_transactions_manager()->get_transaction_list();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_FALSE(list.front().is_executed());

  bool marked = false;
  b._observer._on_changed = [&](Object &root) {
    marked = dynamic_cast<TestRoot &>(root)._count.get_inner_conflict_cnt() != 0;
  };
  b._client.transaction_refused(b_txs[0]._desc.get_tx_id());
  EXPECT_TRUE(marked);
  EXPECT_FALSE(b._client.get_transactions_manager()->has_latent_transactions());
  EXPECT_EQ(dump(a._client.use_root()), dump(b._client.use_root()));
}

TEST(TwoReplicas, AnUndoAfterTheOtherUsersChangeLeavesBothEqual) {
  Replica a(1);
  Replica b(2);
  Scribe scribe(a._client.use_root());
  std::int64_t rev_id = 0;
  a.session([](TestRoot &root) { root._count = 10; }, &scribe);
  serve(a, b, a.take_network_txs().at(0), ++rev_id);
  b.session([](TestRoot &root) { root._count = 20; });
  serve(b, a, b.take_network_txs().at(0), ++rev_id);
  ASSERT_EQ(a._client.use_root()._count, 20);

  Scribe::AnnotationsSptr annotations;
  ASSERT_EQ(scribe.undo_history(annotations), 0);
  EXPECT_EQ(a._client.use_root()._count, 0);
  const auto txs = a.take_network_txs();
  ASSERT_EQ(txs.size(), 1u);
  EXPECT_LT(txs[0]._desc.get_tx_id(), 0);
  serve(a, b, txs[0], ++rev_id);

  EXPECT_EQ(b._client.use_root()._count, 0);
  EXPECT_EQ(dump(a._client.use_root()), dump(b._client.use_root()));
  EXPECT_FALSE(a._client.get_transactions_manager()->has_latent_transactions());
}

TEST(TwoReplicas, AnEraseThatMissedTheOtherUsersValueIsDeniedAndTheValueStays) {
  Replica a(1);
  Replica b(2);
  std::int64_t rev_id = 0;
  std::int64_t elem_ref = 0;
  a.session([&](TestRoot &root) {
    Args args;
    args.push(1.0).push(std::int64_t{5});
    elem_ref = root._elem_coll.insert(args)->get_ref();
  });
  serve(a, b, a.take_network_txs().at(0), ++rev_id);
  const auto elem_of = [&](Replica &r) { return r._client.get_object<TestElem>(elem_ref); };
  ASSERT_NE(elem_of(b), nullptr);

  // A erases the element while B names it: the erase resets the members A
  // saw set, not the name, which was empty then.
  a.session([&](TestRoot &root) { root._elem_coll.erase(root._elem_coll.begin()); });
  b.session([&](TestRoot &) { elem_of(b)->_name.set("nn"); });
  const auto a_txs = a.take_network_txs();
  ASSERT_EQ(a_txs.size(), 1u);

  // The server takes B's name first; A's erase would now lose it.
  serve(b, a, b.take_network_txs().at(0), ++rev_id);
  ASSERT_NE(elem_of(a), nullptr);
  EXPECT_EQ(std::string(elem_of(a)->_name.get().begin(), elem_of(a)->_name.get().end()), "nn");
  const auto &list = a._client.get_transactions_manager()->get_transaction_list();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_FALSE(list.front().is_executed());

  // More of B's work on the element still applies on A, whose erase is then
  // denied: both replicas hold the element with B's values.
  b.session([&](TestRoot &) {
    elem_of(b)->_name.set("nnn");
    elem_of(b)->_value = 6;
  });
  serve(b, a, b.take_network_txs().at(0), ++rev_id);
  a._client.transaction_refused(a_txs[0]._desc.get_tx_id());
  EXPECT_FALSE(a._client.get_transactions_manager()->has_latent_transactions());
  ASSERT_NE(elem_of(a), nullptr);
  EXPECT_EQ(std::string(elem_of(a)->_name.get().begin(), elem_of(a)->_name.get().end()), "nnn");
  EXPECT_EQ(dump(a._client.use_root()), dump(b._client.use_root()));
}

} // namespace
