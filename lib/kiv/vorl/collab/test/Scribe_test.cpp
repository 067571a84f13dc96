// Undo history: pages written at commit, replayed against the current
// replica in auto-correct mode, and the transaction really executed sent on.

#include "ClientTestKit.h"
#include "TestSchema.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/collab/Scribe.h"
#include "kiv/vorl/object/SeedGenerator.h"
#include "kiv/vorl/collab/TxSessionGuard.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace kiv::vorl;
using kiv::vorl::test::bytes_of;
using kiv::vorl::test::data_of;
using kiv::vorl::test::RecordingSlot;
using kiv::vorl::test::TestClient;
using kiv::vorl::test::TestElem;
using kiv::vorl::test::TestRoot;
using Bytes = DataMaster::Bytes;
using AnnotationsSptr = Scribe::AnnotationsSptr;

Bytes int64_set(std::int64_t ref, std::int64_t old_val, std::int64_t new_val) {
  Bytes bytes;
  MachineCode::build_int64_set(bytes, ref, old_val, new_val);
  return bytes;
}

// One session of the user; the scribe (when given) records it.
void edit(TestClient &client, Scribe *scribe_ptr, const std::function<void(TestRoot &)> &change,
          const std::string &label = "") {
  TxSessionGuard guard(client);
  if (scribe_ptr != nullptr) {
    guard.prepare_record(*scribe_ptr);
  }
  ASSERT_TRUE(guard.start());
  change(client.use_root());
  if (scribe_ptr != nullptr && !label.empty()) {
    scribe_ptr->annotate("main", label);
  }
  client.notify_post_user_inputs_tasks();
  guard.commit();
  client.notify_post_user_inputs_tasks();
}

// The server accepts everything the client sent so far.
void acknowledge_all(TestClient &client, RecordingSlot &slot, std::int64_t &rev_id) {
  for (const RecordingSlot::Tx &tx : slot.network_txs()) {
    client.transaction_approved(tx._desc.get_tx_id(), ++rev_id);
  }
  slot.clear();
}

std::string label_of(const AnnotationsSptr &annotations) {
  if (annotations.get() == nullptr) {
    return "<none>";
  }
  auto it = annotations->find("main");
  return it == annotations->end() ? "" : it->second;
}

TEST(Scribe, UndoInsideASessionCollidesBeforeTheEmptyStackIsSeen) {
  RecordingSlot slot;
  TestClient client(slot);
  Scribe scribe(client.use_root());
  AnnotationsSptr annotations;

  EXPECT_EQ(scribe.undo_history(annotations), Err_UNDO_EMPTY_STACK);
  EXPECT_EQ(scribe.redo_history(annotations), Err_UNDO_EMPTY_STACK);
  ASSERT_EQ(client.start_session(), 0);
  EXPECT_EQ(scribe.undo_history(annotations), Err_UNDO_TX_SESSION_COLLISION);
  EXPECT_EQ(scribe.redo_history(annotations), Err_UNDO_TX_SESSION_COLLISION);
  client.commit_session();
  EXPECT_EQ(annotations.get(), nullptr);
  EXPECT_TRUE(slot._txs.empty());
}

TEST(Scribe, UndoOnADocumentThatIsNoClientIsRefused) {
  kiv::vorl::test::TestDocument doc;
  Scribe scribe(doc.use_root());
  scribe.write_history(data_of(int64_set(doc.use_root()._count.get_ref(), 0, 1)),
                       AnnotationsSptr(new Scribe::Annotations()));
  AnnotationsSptr annotations;
  kiv::test::LogCapture cap;
  EXPECT_EQ(scribe.undo_history(annotations), Err_VM_INTERNAL_SYSTEM_ERROR);
  EXPECT_TRUE(cap.contains("is no document client"));
  EXPECT_TRUE(scribe.has_undo()) << "nothing ran, so the page stays";
}

TEST(Scribe, UndoSetsTheOldValueAndSendsItInReverseRedoSetsItAgain) {
  RecordingSlot slot;
  TestClient client(slot);
  Scribe scribe(client.use_root());
  const std::int64_t ref = client.use_root()._count.get_ref();
  edit(client, &scribe, [](TestRoot &root) { root._count = 2; }, "count");
  const Bytes page_bytes = int64_set(ref, 0, 2);
  ASSERT_EQ(bytes_of(scribe.use_undo_book().back()._tx_data), page_bytes);
  slot.clear();

  AnnotationsSptr annotations;
  ASSERT_EQ(scribe.undo_history(annotations), 0);
  EXPECT_EQ(client.use_root()._count, 0);
  EXPECT_EQ(label_of(annotations), "count");
  ASSERT_EQ(slot._txs.size(), 1u);
  EXPECT_EQ(slot._txs[0]._bytes, page_bytes);
  EXPECT_LT(slot._txs[0]._desc.get_tx_id(), 0) << "an undo runs in reverse elsewhere too";
  EXPECT_TRUE(slot._txs[0]._desc.is_public());
  EXPECT_TRUE(slot._txs[0]._routing._other_slots_flag);
  EXPECT_TRUE(slot._txs[0]._routing._network_flag);
  EXPECT_FALSE(slot._txs[0]._routing._self_slot_flag);
  EXPECT_FALSE(scribe.has_undo());
  ASSERT_TRUE(scribe.has_redo());
  EXPECT_TRUE(scribe.use_redo_book().back()._normal_direction_flag);

  slot.clear();
  ASSERT_EQ(scribe.redo_history(annotations), 0);
  EXPECT_EQ(client.use_root()._count, 2);
  ASSERT_EQ(slot._txs.size(), 1u);
  EXPECT_EQ(slot._txs[0]._bytes, page_bytes);
  EXPECT_GT(slot._txs[0]._desc.get_tx_id(), 0);
  ASSERT_TRUE(scribe.has_undo());
  EXPECT_FALSE(scribe.use_undo_book().back()._normal_direction_flag);
  EXPECT_EQ(bytes_of(scribe.use_undo_book().back()._tx_data), page_bytes);
}

TEST(Scribe, UndoAfterAnotherUserChangedTheMemberSendsTheCorrectedTransaction) {
  RecordingSlot slot;
  TestClient client(slot);
  Scribe scribe(client.use_root());
  const std::int64_t ref = client.use_root()._count.get_ref();
  std::int64_t rev_id = 0;
  edit(client, nullptr, [](TestRoot &root) { root._count = 1; });
  edit(client, &scribe, [](TestRoot &root) { root._count = 2; });
  acknowledge_all(client, slot, rev_id);

  // Another user sets 3.
  client.incoming_transaction(data_of(int64_set(ref, 2, 3)), SeedGenerator::get(5, 0), ++rev_id);
  ASSERT_EQ(client.use_root()._count, 3);

  AnnotationsSptr annotations;
  ASSERT_EQ(scribe.undo_history(annotations), 0);
  EXPECT_EQ(client.use_root()._count, 1);
  ASSERT_EQ(slot._txs.size(), 1u);
  // Executed in reverse, it expects 3 and sets 1.
  EXPECT_EQ(slot._txs[0]._bytes, int64_set(ref, 1, 3));
  EXPECT_LT(slot._txs[0]._desc.get_tx_id(), 0);
  // The page keeps what was recorded.
  EXPECT_EQ(bytes_of(scribe.use_redo_book().back()._tx_data), int64_set(ref, 1, 2));
}

TEST(Scribe, APageWhoseOnlyTargetIsGoneSendsNothingAndStillMoves) {
  RecordingSlot slot;
  TestClient client(slot);
  Scribe scribe(client.use_root());
  std::int64_t elem_ref = 0;
  edit(client, nullptr, [&](TestRoot &root) {
    Args args;
    args.push(0.0).push(std::int64_t{1});
    elem_ref = root._elem_coll.insert(args)->get_ref();
  });
  edit(client, &scribe, [&](TestRoot &) { client.get_object<TestElem>(elem_ref)->_value = 2; });
  const Bytes page_bytes = bytes_of(scribe.use_undo_book().back()._tx_data);
  edit(client, nullptr, [&](TestRoot &root) { root._elem_coll.erase(elem_ref); });
  ASSERT_EQ(client.get_object(elem_ref), nullptr);
  slot.clear();

  AnnotationsSptr annotations;
  EXPECT_EQ(scribe.undo_history(annotations), Err_UNDO_TX_EMPTY);
  EXPECT_TRUE(slot._txs.empty());
  EXPECT_EQ(annotations.get(), nullptr);
  EXPECT_FALSE(scribe.has_undo());
  ASSERT_TRUE(scribe.has_redo());
  EXPECT_TRUE(scribe.use_redo_book().back()._normal_direction_flag) << "redo runs it forward";
  EXPECT_EQ(bytes_of(scribe.use_redo_book().back()._tx_data), page_bytes);

  EXPECT_EQ(scribe.redo_history(annotations), Err_UNDO_TX_EMPTY);
  EXPECT_TRUE(slot._txs.empty());
  ASSERT_TRUE(scribe.has_undo());
  EXPECT_EQ(bytes_of(scribe.use_undo_book().back()._tx_data), page_bytes);
}

TEST(Scribe, AFailedReplayReturnsItsCodeRestoresTheReplicaAndMovesThePage) {
  RecordingSlot slot;
  TestClient client(slot);
  TestRoot &root = client.use_root();
  Scribe scribe(root);
  edit(client, nullptr, [](TestRoot &r) { r._count = 4; });
  // A count change, then an integer set aimed at a boolean member.
  Bytes bytes = int64_set(root._count.get_ref(), 4, 5);
  const Bytes bad = int64_set(root._flag.get_ref(), 0, 1);
  bytes.insert(bytes.end(), bad.begin(), bad.end());
  scribe.write_history(data_of(bytes), AnnotationsSptr(new Scribe::Annotations()));
  slot.clear();

  AnnotationsSptr annotations;
  EXPECT_EQ(scribe.undo_history(annotations), Err_VM_BAD_TYPE);
  EXPECT_EQ(root._count, 4);
  EXPECT_TRUE(slot._txs.empty());
  EXPECT_FALSE(scribe.has_undo());
  EXPECT_TRUE(scribe.has_redo());
}

TEST(Scribe, TheUndoStackKeepsTheLastHundredPages) {
  RecordingSlot slot;
  TestClient client(slot);
  Scribe scribe(client.use_root());
  for (int i = 0; i <= 100; ++i) {
    edit(client, &scribe, [i](TestRoot &root) { root._count = i + 1; }, std::to_string(i));
  }
  EXPECT_EQ(scribe.use_undo_book().size(), Scribe::MAX_UNDO_PAGES);
  EXPECT_EQ(label_of(scribe.use_undo_book().front()._annotation_sptr), "1");
  AnnotationsSptr annotations;
  scribe.get_undo_annotation(annotations);
  EXPECT_EQ(label_of(annotations), "100");
}

TEST(Scribe, ACommitAfterAnUndoEmptiesTheRedoStack) {
  RecordingSlot slot;
  TestClient client(slot);
  Scribe scribe(client.use_root());
  edit(client, &scribe, [](TestRoot &root) { root._count = 1; }, "a");
  edit(client, &scribe, [](TestRoot &root) { root._count = 2; }, "b");
  AnnotationsSptr annotations;
  ASSERT_EQ(scribe.undo_history(annotations), 0);
  scribe.get_redo_annotation(annotations);
  EXPECT_EQ(label_of(annotations), "b");
  edit(client, &scribe, [](TestRoot &root) { root._count = 3; }, "c");
  EXPECT_FALSE(scribe.has_redo());
  EXPECT_EQ(scribe.use_undo_book().size(), 2u);
}

TEST(Scribe, AnEmptyCommitWritesNoPageButStartsANewAnnotationMap) {
  RecordingSlot slot;
  TestClient client(slot);
  Scribe scribe(client.use_root());
  scribe.annotate("main", "nothing done");
  edit(client, &scribe, [](TestRoot &) {});
  EXPECT_FALSE(scribe.has_undo());
  edit(client, &scribe, [](TestRoot &root) { root._count = 1; });
  ASSERT_TRUE(scribe.has_undo());
  AnnotationsSptr annotations;
  scribe.get_undo_annotation(annotations);
  EXPECT_EQ(label_of(annotations), "");

  // A reverted session drops its annotations too.
  scribe.annotate("main", "reverted");
  TxSessionGuard guard(client);
  guard.prepare_record(scribe);
  ASSERT_TRUE(guard.start());
  guard.revert();
  edit(client, &scribe, [](TestRoot &root) { root._count = 2; });
  scribe.get_undo_annotation(annotations);
  EXPECT_EQ(label_of(annotations), "");
}

TEST(Scribe, AnnotationsOfAnEmptyStackLeaveThePointerAlone) {
  RecordingSlot slot;
  TestClient client(slot);
  Scribe scribe(client.use_root());
  AnnotationsSptr annotations(new Scribe::Annotations{{"main", "kept"}});
  Scribe::Annotations *const before = annotations.get();
  scribe.get_undo_annotation(annotations);
  scribe.get_redo_annotation(annotations);
  EXPECT_EQ(annotations.get(), before);
}

TEST(Scribe, AScribeOfAnotherThreadHandsItsPagesToTheClient) {
  RecordingSlot slot;
  TestClient client(slot, 3, 1);
  Scribe scribe(client.use_root());
  EXPECT_TRUE(scribe.is_forwarding());
  edit(client, &scribe, [](TestRoot &root) { root._count = 6; }, "six");
  EXPECT_FALSE(scribe.has_undo());

  ASSERT_EQ(slot._ctl_msgs.size(), 1u);
  const RecordingSlot::CtlMsg &msg = slot._ctl_msgs[0];
  EXPECT_EQ(msg._type, StdCtlMsg_HISTORY);
  EXPECT_FALSE(msg._routing._self_slot_flag);
  EXPECT_TRUE(msg._routing._other_slots_flag);
  EXPECT_FALSE(msg._routing._network_flag);

  kiv::util::BinaryStreamInput in(msg._bytes);
  std::int64_t ref = 0;
  std::uint32_t len = 0;
  const std::uint8_t *tx_ptr = nullptr;
  std::uint32_t cnt = 0;
  std::string key;
  std::string value;
  ASSERT_EQ(in.read(ref), 0);
  ASSERT_EQ(in.read(len), 0);
  ASSERT_EQ(in.read(tx_ptr, len), 0);
  ASSERT_EQ(in.read(cnt), 0);
  ASSERT_EQ(in.read(key), 0);
  ASSERT_EQ(in.read(value), 0);
  EXPECT_TRUE(in.empty());
  EXPECT_EQ(ref, client.use_root().get_ref());
  EXPECT_EQ(Bytes(tx_ptr, tx_ptr + len), int64_set(client.use_root()._count.get_ref(), 0, 6));
  EXPECT_EQ(cnt, 1u);
  EXPECT_EQ(key, "main");
  EXPECT_EQ(value, "six");
}

} // namespace
